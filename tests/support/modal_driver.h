#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace TestSupport {

// A pending answer to a modal widget; *watch tells whether it ran. Going out of scope stops the
// watch, so an unused one cannot answer a later test's box.
class ModalWatch
{
public:
    ModalWatch(std::shared_ptr<bool> ran, QTimer* timer) : m_ran(std::move(ran)), m_timer(timer) {}
    ModalWatch(ModalWatch&&) = default;
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    ~ModalWatch() { cancel(); }

    bool operator*() const { return *m_ran; }
    void cancel()
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    std::shared_ptr<bool> m_ran;
    QPointer<QTimer> m_timer;
};

// Runs `action` on the first visible active modal widget of type T, polled from the event loop,
// so that a test can answer a box it is about to open with exec(). Gives up after `timeout_ms`.
template <typename T>
ModalWatch whenModal(std::function<void(T*)> action, int timeout_ms = 10000)
{
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *ran = true;
            action(w);
            return;
        }
        if (clock->elapsed() > timeout_ms) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return ModalWatch(ran, timer);
}

}  // namespace TestSupport
