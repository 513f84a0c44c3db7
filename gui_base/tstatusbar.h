#pragma once

#include <QStatusBar>

#include <memory>

class tlabel;
struct tstatusbar_private;

// The status bar with one message label that an optional timer clears.
class tstatusbar : public QStatusBar
{
    Q_OBJECT

public:
    // Timeouts below this clear the label instead of showing the text for a blink.
    static constexpr int min_timeout_ms = 55;

    explicit tstatusbar(QWidget* parent = nullptr);
    ~tstatusbar() override;

    // timeout 0: the text stays until the next message; >= 55 ms: cleared after the timeout;
    // anything else clears the label.
    void show_message(const QString& text, int timeout);

    QString message_text() const;
    bool timer_active() const;
    tlabel* message_label() const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void stop_timer();

    std::unique_ptr<tstatusbar_private> d;
};
