#pragma once

// A bitrate measurement: the worker that sends the PID list and samples the counters about
// once a second, the calculation that turns counter differences into rates per unit, the small
// modal dialog it runs under, and the worker that reads the device's EPG PIDs beforehand.

#include <QMutex>
#include <QThread>

#include <cstdint>
#include <vector>

#include "analysis/bitrate/baud_request.h"
#include "core/progress_thread.h"
#include "gui_base/tdialog.h"

class tlabel;
class tpushbutton;

namespace Baudrates {

class BaudrateCalcMethod : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void firstSample(const CounterMap& counters, uint32_t deviceTime) = 0;
    // Throws TimeIntervalException for an interval outside 10..120000 ms.
    virtual void nextSample(const CounterMap& counters, uint32_t deviceTime) = 0;
    virtual BaudUnitsMap* units() const = 0;
};

class MuxerBaudrateCalc : public BaudrateCalcMethod
{
    Q_OBJECT

public:
    static constexpr uint32_t minInterval = 10;
    static constexpr uint32_t maxInterval = 120000;
    static constexpr uint32_t maxPackets = 10000000;

    explicit MuxerBaudrateCalc(BaudUnitsMap* units, QObject* parent = nullptr);
    void firstSample(const CounterMap& counters, uint32_t deviceTime) override;
    void nextSample(const CounterMap& counters, uint32_t deviceTime) override;
    BaudUnitsMap* units() const override { return m_units; }
    uint64_t totalTime() const { return m_totalTime; }

private:
    void updateUnit(BaudUnit& unit, const CounterMap& counters, uint32_t interval) const;
    void updateAverage(BaudUnit& unit) const;

    BaudUnitsMap* m_units;
    uint64_t m_totalTime = 0;
    CounterMap m_previous;
    uint32_t m_previousTime = 0;
};

// The pause after sample n at s whole seconds, so that samples keep pace with the seconds.
int samplePause(int64_t n, int64_t s);

class BaudrateThread : public QThread
{
    Q_OBJECT

public:
    BaudrateThread(uint32_t serial, RequestGenerator* generator, BaudrateCalcMethod* calc,
                   QObject* parent = nullptr);
    bool isAbortRequested() const;

public slots:
    void abortRequest();

signals:
    void error(const QString& text);
    void outInfo(quint32 samples, quint32 seconds);
    void connected();
    void baudratesUpdated(Baudrates::BaudUnitsMap units);

protected:
    void run() override;

private:
    RequestGenerator* m_generator;
    BaudrateCalcMethod* m_calc;
    uint32_t m_serial;
    mutable QMutex m_mutex;
    bool m_abort = false;
};

class BaudrateDialog : public tdialog
{
    Q_OBJECT

public:
    explicit BaudrateDialog(BaudrateThread* thread, QWidget* parent = nullptr);

    QString statusText() const;
    bool finishEnabled() const;

signals:
    void abortRequest();

public slots:
    void changeOutInfo(quint32 samples, quint32 seconds);
    void onError(const QString& text);
    void onThreadFinish();
    void onFinish();
    void onBreak();
    void onConnected();
    void accept() override;
    void reject() override;

private:
    bool anyFlag() const { return breakRequested || finishRequested || errorSeen || threadFinished; }

    bool breakRequested = false;
    bool finishRequested = false;
    bool errorSeen = false;
    bool threadFinished = false;
    QString errorText;
    tlabel* m_status;
    tpushbutton* m_finish;
};

// Reads the device's EPG PID list into the caller's vector, ascending.
class EpgGetPidsThread : public ProgressThread
{
    Q_OBJECT

public:
    EpgGetPidsThread(uint32_t serial, std::vector<uint16_t>* pids);

protected:
    void run() override;

private:
    uint32_t m_serial;
    std::vector<uint16_t>* m_pids;
};

}  // namespace Baudrates
