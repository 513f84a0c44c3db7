#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <exception>

class QWidget;

// How the progress dialog of a thread looks. The subclass's constructor fills it; the dialog
// copies it once, when it is built.
struct ProgressState
{
    ProgressState();

    int dialogWidth = -1;    // above 0: minimum width of the dialog instead of 300
    int progressRange = 100; // 0 gives a busy bar
    int summaryRange = 0;
    bool canCancel = false;
    bool hasSummary = false;
    bool hasInfo = false;
    QString progressText;
    QString summaryText;
    QString infoText;
    // Placed at the top of the dialog; when given, showing the dialog does not start the thread.
    QWidget* extraWidget = nullptr;
};

// Base of every worker thread. The worker reports through the signals (queued to the GUI
// thread), polls isStopRequested() and leaves its error behind; the GUI thread stops it with
// abort() or interrupt(). Flags and error are guarded by one mutex, since abort() writes the
// error from the GUI thread while the worker may be writing its own.
class ProgressThread : public QThread
{
    Q_OBJECT
public:
    explicit ProgressThread(QObject* parent = nullptr);

    ProgressState progressState() const;

    QString errorText() const;
    QString errorDetails() const;
    int errorCode() const;

    void setError(int code, const QString& text);
    void setDetailedError(int code, const QString& text, const QString& details);
    // true for 0; otherwise stores the error, emits error() and answers false.
    bool checkResult(int code, const QString& text);
    // As checkResult, but the cancel code answers false without storing or emitting anything.
    bool checkResultAllowCancel(int code, const QString& text);
    // For catch (...) in run(): stores the exception in flight by the rule of the exception
    // family (detailed, coded, plain, foreign).
    void setErrorFromException(std::exception_ptr e);

    void setTitle(const QString& text);
    void setProgressValue(int value);
    void setProgressRange(int range);
    void setProgressText(const QString& text);
    void setProgress(int value, const QString& text);
    void setSummaryProgressRange(int range);
    void setSummaryProgressValue(int value);
    void setSummaryProgressText(const QString& text);
    void setInfoText(const QString& text);

    // GUI thread: ask the worker to stop, recording the cancellation as its error.
    void abort();
    // GUI thread: ask the worker to stop and keep what it has; the error stays as it is.
    void interrupt();
    bool isStopRequested() const;
    bool isInterrupted() const;

signals:
    void error(const QString& text);
    void titleChanged(const QString& text);
    void progressValueChanged(int value);
    void progressRangeChanged(int range);
    void progressTextChanged(const QString& text);
    void progressChanged(int value, const QString& text);
    void summaryProgressRangeChanged(int range);
    void summaryProgressValueChanged(int value);
    void summaryProgressTextChanged(const QString& text);
    void summaryProgressChanged(int value, const QString& text);
    void infoTextChanged(const QString& text);

protected:
    void run() override = 0;

    // Filled by the subclass's constructor, before the thread starts.
    ProgressState m_progressState;

private:
    mutable QMutex m_mutex;
    bool m_stopRequested = false;
    bool m_interrupted = false;
    QString m_errorText;
    QString m_errorDetails;
    int m_errorCode = 0;
};
