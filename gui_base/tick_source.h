#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

// Emits tick() every interval while it runs.
class Ticker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void tick();
};

// The computer's clock and the periodic ticks of the widgets that show a running clock: real
// time and real timers, or, in a test, a clock that moves only when told.
class TickSource
{
public:
    virtual ~TickSource() = default;

    virtual QDateTime nowUtc() const;
    QDateTime nowLocal() const { return nowUtc().toLocalTime(); }
    // A stopped ticker, owned by `parent`.
    virtual Ticker* makeTicker(QObject* parent);

    // Real time.
    static TickSource* system();
    // `source`, or real time for none.
    static TickSource* orSystem(TickSource* source) { return source ? source : system(); }
};

// Time stands still until advance(): each running ticker then ticks once for every interval of
// its own that ends within the step, all in time order, with nowUtc() at that moment.
class ManualTickSource : public TickSource
{
public:
    explicit ManualTickSource(const QDateTime& startUtc);

    QDateTime nowUtc() const override;
    Ticker* makeTicker(QObject* parent) override;
    void advance(int ms);

private:
    class ManualTicker;

    qint64 m_nowMs;
    QList<QPointer<ManualTicker>> m_tickers;
};
