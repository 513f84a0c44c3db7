/*
 * Holds the state a worker thread shares with the GUI thread and turns the worker's reports into
 * signals. Error, stop flags and the two ranges are written under m_mutex, and each getter returns
 * a copy taken under it. Progress values, titles and progress texts are not kept: they go out in a
 * signal alone, so a listener that connects later misses them. Once the thread has finished,
 * ProgressController reads the flags and the error code to choose the final state.
 */
#include "core/progress_thread.h"

#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"

#include <QCoreApplication>
#include <QMutexLocker>

ProgressState::ProgressState()
    : progressText(QCoreApplication::translate("ProgressThread", "Подключение..."))
{
}

ProgressThread::ProgressThread(QObject* parent) : QThread(parent) {}

ProgressState ProgressThread::progressState() const
{
    QMutexLocker lock(&m_mutex);
    return m_progressState;
}

QString ProgressThread::errorText() const
{
    QMutexLocker lock(&m_mutex);
    return m_errorText;
}

QString ProgressThread::errorDetails() const
{
    QMutexLocker lock(&m_mutex);
    return m_errorDetails;
}

int ProgressThread::errorCode() const
{
    QMutexLocker lock(&m_mutex);
    return m_errorCode;
}

void ProgressThread::setError(int code, const QString& text)
{
    {
        QMutexLocker lock(&m_mutex);
        m_errorCode = code;
        m_errorText = text;
    }
    // Emitted after the lock is gone: a directly connected slot may call errorText(), which would
    // deadlock on the non-recursive mutex.
    emit error(text);
}

void ProgressThread::setDetailedError(int code, const QString& text, const QString& details)
{
    {
        QMutexLocker lock(&m_mutex);
        m_errorCode = code;
        m_errorText = text;
        m_errorDetails = details;
    }
    emit error(text);
}

bool ProgressThread::checkResult(int code, const QString& text)
{
    if (code == 0)
        return true;
    setError(code, text);
    return false;
}

bool ProgressThread::checkResultAllowCancel(int code, const QString& text)
{
    if (code == hek_err::CANCELLED)
        return false;
    return checkResult(code, text);
}

void ProgressThread::setErrorFromException(std::exception_ptr e)
{
    // Rethrowing gives access to the concrete type. The handlers run from the most detailed to the
    // plainest, so that details and code are not lost to a more general one; a null pointer stores
    // nothing.
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const DetailedException& ex) {
        setDetailedError(ex.code, ex.message(), ex.detail);
    } catch (const CodeException& ex) {
        setError(ex.code, ex.message());
    } catch (const Exception& ex) {
        setError(hek_err::UNSPECIFIED, ex.message());
    } catch (...) {
        setError(hek_err::UNSPECIFIED, deviceErrorText(hek_err::UNSPECIFIED));
    }
}

void ProgressThread::setTitle(const QString& text)
{
    emit titleChanged(text);
}

void ProgressThread::setProgressValue(int value)
{
    emit progressValueChanged(value);
}

void ProgressThread::setProgressRange(int range)
{
    {
        QMutexLocker lock(&m_mutex);
        m_progressState.progressRange = range;
    }
    emit progressRangeChanged(range);
}

void ProgressThread::setProgressText(const QString& text)
{
    emit progressTextChanged(text);
}

void ProgressThread::setProgress(int value, const QString& text)
{
    emit progressChanged(value, text);
}

void ProgressThread::setSummaryProgressRange(int range)
{
    {
        QMutexLocker lock(&m_mutex);
        m_progressState.summaryRange = range;
    }
    emit summaryProgressRangeChanged(range);
}

void ProgressThread::setSummaryProgressValue(int value)
{
    emit summaryProgressValueChanged(value);
}

void ProgressThread::setSummaryProgressText(const QString& text)
{
    emit summaryProgressTextChanged(text);
}

void ProgressThread::setInfoText(const QString& text)
{
    emit infoTextChanged(text);
}

void ProgressThread::abort()
{
    // Looked up before locking, so that the worker is not held up meanwhile.
    const QString text = deviceErrorText(hek_err::CANCELLED);
    QMutexLocker lock(&m_mutex);
    m_stopRequested = true;
    m_errorCode = hek_err::CANCELLED;
    m_errorText = text;
}

void ProgressThread::interrupt()
{
    QMutexLocker lock(&m_mutex);
    // Both flags are set, so the worker need poll just isStopRequested(); ProgressController tests
    // isInterrupted() first to tell the two apart.
    m_interrupted = true;
    m_stopRequested = true;
}

bool ProgressThread::isStopRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopRequested;
}

bool ProgressThread::isInterrupted() const
{
    QMutexLocker lock(&m_mutex);
    return m_interrupted;
}
