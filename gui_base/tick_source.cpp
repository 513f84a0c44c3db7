/*
 * Supplies the time and periodic ticks behind one interface, either from the system clock and
 * QTimer or from a millisecond counter moved by hand. The manual source keeps guarded pointers to
 * the tickers it makes, and advance() moves the counter from one due moment to the next. A manual
 * ticker reads that counter through a raw pointer in start(), so the source must still exist then.
 */
#include "gui_base/tick_source.h"

#include <QTimer>

namespace {

class TimerTicker : public Ticker
{
public:
    explicit TimerTicker(QObject* parent) : Ticker(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, &Ticker::tick);
    }
    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}  // namespace

QDateTime TickSource::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

Ticker* TickSource::makeTicker(QObject* parent)
{
    return new TimerTicker(parent);
}

TickSource* TickSource::system()
{
    static TickSource source;
    return &source;
}

// ---- ManualTickSource ----

class ManualTickSource::ManualTicker : public Ticker
{
public:
    explicit ManualTicker(ManualTickSource* source, QObject* parent)
        : Ticker(parent), m_source(source)
    {
    }
    void start(int ms) override
    {
        // An interval of 0 would never move the due time on, and advance() would loop without end.
        m_intervalMs = ms < 1 ? 1 : ms;
        m_dueMs = m_source->m_nowMs + m_intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    ManualTickSource* m_source;
    qint64 m_intervalMs = 0;
    qint64 m_dueMs = 0;
    bool m_active = false;
};

ManualTickSource::ManualTickSource(const QDateTime& startUtc)
    : m_nowMs(startUtc.toMSecsSinceEpoch())
{
}

QDateTime ManualTickSource::nowUtc() const
{
    return QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC);
}

Ticker* ManualTickSource::makeTicker(QObject* parent)
{
    auto* ticker = new ManualTicker(this, parent);
    m_tickers.append(ticker);
    return ticker;
}

void ManualTickSource::advance(int ms)
{
    const qint64 end = m_nowMs + (ms > 0 ? ms : 0);
    for (;;) {
        m_tickers.removeAll(nullptr);
        ManualTicker* next = nullptr;
        // The earliest due ticker goes next, and on a tie the one made first. Intervals of 200 and
        // 300 with a step of 600 tick at 200, 300, 400 and then both at 600.
        for (const QPointer<ManualTicker>& t : std::as_const(m_tickers))
            if (t->m_active && t->m_dueMs <= end && (!next || t->m_dueMs < next->m_dueMs))
                next = t;
        if (!next)
            break;
        m_nowMs = next->m_dueMs;
        // Moved on before the signal, so a restart from a slot keeps its new due time and a
        // deleted ticker is not touched afterwards.
        next->m_dueMs += next->m_intervalMs;
        // A slot may stop, restart or delete any ticker, this one included.
        emit next->tick();
    }
    m_nowMs = end;
}
