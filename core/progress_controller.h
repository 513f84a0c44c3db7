#pragma once

#include <QObject>
#include <QPointer>

class ProgressThread;

// Runs one ProgressThread and reduces its life to eight states that its dialog follows.
// Lives on the GUI thread; the thread's finished() reaches onThreadFinish() queued.
class ProgressController : public QObject
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        Running = 1,
        Done = 2,
        Failed = 3,
        Aborting = 4,
        Aborted = 5,
        Interrupting = 6,
        Interrupted = 7,
    };

    ProgressController(ProgressThread* thread, QObject* parent = nullptr);

    ProgressThread* thread() const { return m_thread; }
    int state() const { return m_state; }
    int previousState() const { return m_previousState; }

signals:
    void stateChanged(int state);

public slots:
    // Starts the thread in the idle state only; a second start changes nothing, so a running
    // thread is never reported as failed.
    void startThread();
    void abortThread();
    void interruptThread();
    void onThreadFinish();

private:
    void setState(int state);

    QPointer<ProgressThread> m_thread;
    int m_state = Idle;
    int m_previousState = Idle;
};
