#pragma once

#include "core/progress_thread.h"

#include <QAtomicInt>
#include <QSemaphore>

#include <functional>

namespace TestSupport {

// A worker whose run() is a script: it releases `entered`, waits for the test's `proceed` and
// runs its body; body exceptions are stored as the system's workers store them.
class ScriptThread : public ProgressThread
{
public:
    using Body = std::function<void(ScriptThread*)>;

    Body body;
    QSemaphore entered;
    QSemaphore proceed;
    QSemaphore hold;  // for bodies that wait for the test a second time
    QAtomicInt runs;

    explicit ScriptThread(Body b = {}) : body(std::move(b)) {}
    ~ScriptThread() override { wait(); }

    ProgressState& description() { return m_progressState; }

    // Polls the stop flag until asked to stop, bounded so that a broken controller fails the
    // test instead of hanging it.
    static void untilStopped(ScriptThread* t)
    {
        for (int i = 0; i < 10000 && !t->isStopRequested(); ++i)
            QThread::msleep(1);
    }
    // As untilStopped, then waits for the test's `hold` before returning.
    static void untilStoppedThenHold(ScriptThread* t)
    {
        untilStopped(t);
        t->hold.tryAcquire(1, 10000);
    }

protected:
    void run() override
    {
        runs.ref();
        entered.release();
        proceed.tryAcquire(1, 10000);
        try {
            if (body)
                body(this);
        } catch (...) {
            setErrorFromException(std::current_exception());
        }
    }
};

}  // namespace TestSupport
