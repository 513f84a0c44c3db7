#include "core/progress_controller.h"

#include "core/progress_thread.h"

ProgressController::ProgressController(ProgressThread* thread, QObject* parent)
    : QObject(parent), m_thread(thread)
{
    if (thread)
        connect(thread, &QThread::finished, this, &ProgressController::onThreadFinish);
}

void ProgressController::setState(int state)
{
    m_previousState = m_state;
    m_state = state;
    emit stateChanged(state);
}

void ProgressController::startThread()
{
    if (m_state != Idle)
        return;
    if (!m_thread) {
        // Nothing to run: end at once rather than leave a modal dialog waiting for ever.
        setState(Failed);
        return;
    }
    m_thread->start(QThread::InheritPriority);
    setState(Running);
}

void ProgressController::abortThread()
{
    if (m_state != Running || !m_thread)
        return;
    m_thread->abort();
    setState(Aborting);
}

void ProgressController::interruptThread()
{
    if (m_state != Running || !m_thread)
        return;
    m_thread->interrupt();
    setState(Interrupting);
}

void ProgressController::onThreadFinish()
{
    // Only a thread this controller started can end; a stray finished() changes nothing.
    if (m_state != Running && m_state != Aborting && m_state != Interrupting)
        return;
    if (!m_thread) {
        setState(Failed);
        return;
    }
    // finished() is emitted as run() returns; let the thread leave completely, so that the
    // caller may delete it as soon as the dialog is gone.
    m_thread->wait();
    if (m_thread->isInterrupted())
        setState(Interrupted);
    else if (m_thread->isStopRequested())
        setState(Aborted);
    else if (m_thread->errorCode() != 0)
        setState(Failed);
    else
        setState(Done);
}
