/*
 * Measures bitrates by sampling a device's packet counters repeatedly and dividing their growth by
 * the device's own clock. BaudrateThread connects, sends the request once, gives the first
 * counters to firstSample as a baseline and later ones to nextSample, which updates the caller's
 * units in place. BaudrateDialog starts that thread and follows it through queued signals; its
 * abort request only sets a mutex-guarded flag that the loop polls, and the dialog closes once the
 * thread has finished. EpgGetPidsThread is a separate one-shot worker that fills the caller's PID
 * vector.
 */
#include "analysis/bitrate/baud_measure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QVBoxLayout>

#include <memory>

#include "core/error_codes.h"
#include "device/commands/epg_commands.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"
#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace Baudrates {

namespace {

constexpr uint64_t kBitsPerPacketMs = 1504000;  // 188 bytes x 8 bits x 1000 ms/s

}  // namespace

MuxerBaudrateCalc::MuxerBaudrateCalc(BaudUnitsMap* units, QObject* parent)
    : BaudrateCalcMethod(parent), m_units(units)
{
}

void MuxerBaudrateCalc::firstSample(const CounterMap& counters, uint32_t deviceTime)
{
    m_totalTime = 0;
    m_previous = counters;
    m_previousTime = deviceTime;
}

void MuxerBaudrateCalc::nextSample(const CounterMap& counters, uint32_t deviceTime)
{
    // Unsigned subtraction survives a wrap of the device clock: from 4294967000 to 704 it still
    // gives 1000 ms.
    const uint32_t d = deviceTime - m_previousTime;
    if (d < minInterval || d > maxInterval)
        throw TimeIntervalException();
    // Must grow before the loop, because updateAverage divides by a total that includes this
    // interval.
    m_totalTime += d;
    if (m_units)
        for (BaudUnit& unit : *m_units) {
            updateUnit(unit, counters, d);
            updateAverage(unit);
        }
    // Replaced only after the loop, since updateUnit still needs the old counters for its
    // differences.
    m_previous = counters;
    m_previousTime = deviceTime;
}

// Adds up the packets of the unit's PIDs over d ms and converts them to bit/s: 1000 packets in
// 1000 ms give 1504000. A failed check clears valid, and nothing here sets it again, so the unit
// is skipped from then on.
void MuxerBaudrateCalc::updateUnit(BaudUnit& unit, const CounterMap& counters,
                                   uint32_t d) const
{
    if (!unit.valid)
        return;
    if (d < minInterval || d > maxInterval) {
        unit.valid = false;
        return;
    }
    uint64_t sum = 0;
    for (const BaudUnitId& id : unit.ids) {
        const BaudUnitId key(id.input, id.pid, 0);  // the reply carries no kind
        const auto before = m_previous.find(key);
        const auto now = counters.find(key);
        if (before == m_previous.end() || now == counters.end()) {
            unit.valid = false;
            return;
        }
        // A counter that wraps from 4294967295 to 4 gives 5 packets, while one that falls from 100
        // to 90 gives 4294967286, which the limit below rejects.
        const uint32_t diff = now->second - before->second;
        if (diff > maxPackets) {
            unit.valid = false;
            return;
        }
        sum += diff;
    }
    // PIDs that pass one by one can still fail together: two of 6000000 packets make 12000000,
    // over the 10000000 limit.
    if (sum > maxPackets) {
        unit.valid = false;
        return;
    }
    const int64_t rate = int64_t(sum * kBitsPerPacketMs / d);
    if (rate > unit.maximum)
        unit.maximum = rate;
    unit.totalCount += sum;
}

void MuxerBaudrateCalc::updateAverage(BaudUnit& unit) const
{
    if (!unit.valid)
        return;
    if (m_totalTime < minInterval) {
        unit.valid = false;
        return;
    }
    // Total packets over total time, so longer intervals weigh more. 1000 packets in 1000 ms and
    // then 4000 in 2000 ms average 2506666 bit/s, while the maximum is the second interval's
    // 3008000.
    const uint64_t average = unit.totalCount * kBitsPerPacketMs / m_totalTime;
    // A result too big for int64_t becomes -1, which the range check at the end turns into an
    // invalid unit.
    unit.average = average > uint64_t(INT64_MAX) ? -1 : int64_t(average);
    if (unit.average > unit.maximum)
        unit.maximum = unit.average;
    if (unit.average < 0 || unit.average > 2147483647 || unit.maximum < 0
        || unit.maximum > 2147483647)
        unit.valid = false;
}

// Scales a base pause of 1000 ms by how far the sample count is ahead of or behind the seconds. n
// = 1, s = 0 gives 1900 + 200 = 2100 ms; n = 10, s = 11 gives 958 - 200 = 758 ms. The sum n + s
// must not be zero, which holds as the caller counts n from 1 and s is not negative.
int samplePause(int64_t n, int64_t s)
{
    int w = 1000 + int(900.0 * double(n - s) / double(n + s));
    // Short pauses are left alone, so the 200 ms step cannot push the result below 100: n = 1, s =
    // 10 stays at 264 ms.
    if (w >= 300) {
        if (n > s)
            w += 200;
        else if (n < s)
            w -= 200;
    }
    return w;
}

BaudrateThread::BaudrateThread(uint32_t serial, RequestGenerator* generator,
                               BaudrateCalcMethod* calc, QObject* parent)
    : QThread(parent), m_generator(generator), m_calc(calc), m_serial(serial)
{
}

// The dialog's queued signal runs this in the thread that owns the object, not in run(), hence the
// mutex around the flag.
void BaudrateThread::abortRequest()
{
    QMutexLocker lock(&m_mutex);
    m_abort = true;
}

bool BaudrateThread::isAbortRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_abort;
}

void BaudrateThread::run()
{
    // Taken before connecting, so the seconds shown include the connection time; the rates use the
    // device clock instead.
    const QDateTime start = QDateTime::currentDateTime();
    QString text;
    DeviceManager* manager = DeviceManager::instance();
    std::unique_ptr<DeviceProtocolV1> protocol =
        manager ? manager->openProtocol(m_serial, 0, true, 5000, text) : nullptr;
    if (!protocol) {
        emit error(text);
        return;
    }
    emit connected();
    if (isAbortRequested())
        return;
    try {
        const QByteArray request = m_generator->build(*m_calc->units());
        if (!sendRequest(protocol.get(), request, text))
            throw Exception(text);
        if (isAbortRequested())
            return;
        CounterMap counters;
        uint32_t time = 0;
        if (!readCounters(protocol.get(), counters, time, text))
            throw Exception(text);
        m_calc->firstSample(counters, time);
        // Leaves time for counters to grow and keeps the first interval above the 10 ms minimum.
        sleepMs(1000);
        for (int64_t n = 1; n <= 2147483647; ++n) {
            if (!readCounters(protocol.get(), counters, time, text))
                throw Exception(text);
            m_calc->nextSample(counters, time);
            const int64_t s = start.secsTo(QDateTime::currentDateTime());
            // An abort is noticed only here, after another read, so it can wait out a whole pause.
            // A host clock set back before the start also ends the run, without an error.
            if (isAbortRequested() || s < 0)
                return;
            emit outInfo(quint32(n), quint32(s));
            emit baudratesUpdated(*m_calc->units());
            sleepMs(samplePause(n, s));
        }
    } catch (const Exception& e) {
        // Failures from building the request, reading counters or a bad interval all arrive here
        // and end the run.
        emit error(e.message());
    }
}

BaudrateDialog::BaudrateDialog(BaudrateThread* thread, QWidget* parent) : tdialog(parent)
{
    setWindowTitle(QCoreApplication::translate("Device", "Измерение битрейтов"));
    setMinimumWidth(400);
    auto* column = new QVBoxLayout(this);
    m_status = new tlabel(this);
    m_status->setText(QCoreApplication::translate("Device", "Соединение с устройством"));
    column->addWidget(m_status);
    auto* row = new QHBoxLayout;
    m_finish = new tpushbutton(false, QCoreApplication::translate("QObject", "Завершить"), this);
    m_finish->setEnabled(false);
    row->addStretch();
    row->addWidget(m_finish);
    row->addStretch();
    column->addLayout(row);
    connect(m_finish, &QAbstractButton::clicked, this, &BaudrateDialog::onFinish);
    connect(thread, &BaudrateThread::error, this, &BaudrateDialog::onError, Qt::QueuedConnection);
    connect(thread, &BaudrateThread::outInfo, this, &BaudrateDialog::changeOutInfo,
            Qt::QueuedConnection);
    connect(thread, &BaudrateThread::connected, this, &BaudrateDialog::onConnected,
            Qt::QueuedConnection);
    connect(thread, &QThread::finished, this, &BaudrateDialog::onThreadFinish,
            Qt::QueuedConnection);
    connect(this, &BaudrateDialog::abortRequest, thread, &BaudrateThread::abortRequest,
            Qt::QueuedConnection);
    // Started last, so that no signal is emitted before its connection exists.
    thread->start(QThread::InheritPriority);
}

QString BaudrateDialog::statusText() const
{
    return m_status->text();
}

bool BaudrateDialog::finishEnabled() const
{
    return m_finish->isEnabled();
}

void BaudrateDialog::onConnected()
{
    m_finish->setEnabled(true);
}

void BaudrateDialog::changeOutInfo(quint32 samples, quint32 seconds)
{
    if (anyFlag())
        return;
    if (seconds < 60)
        m_status->setText(QCoreApplication::translate("QObject", "Прошло времени: %1 сек.; сделано выборок %2")
                              .arg(seconds)
                              .arg(samples));
    else
        m_status->setText(QCoreApplication::translate("QObject", "Прошло времени: %1 (%2 сек.); сделано выборок %3")
                              .arg(format_duration_dhms(seconds))
                              .arg(seconds)
                              .arg(samples));
}

// Arrives before onThreadFinish, as both are queued from the worker in that order. After a finish
// or break request the error is dropped, so it no longer changes the result.
void BaudrateDialog::onError(const QString& text)
{
    if (anyFlag())
        return;
    errorSeen = true;
    errorText = text;
}

// Keeps the dialog open until the thread ends and then yields result 1; onBreak does the same but
// yields 0. Whichever comes first wins.
void BaudrateDialog::onFinish()
{
    if (breakRequested || finishRequested || errorSeen)
        return;
    finishRequested = true;
    m_status->setText(QCoreApplication::translate("QObject", "Завершение процесса, ждите..."));
    emit abortRequest();
}

void BaudrateDialog::onBreak()
{
    if (breakRequested || finishRequested || errorSeen)
        return;
    breakRequested = true;
    m_status->setText(QCoreApplication::translate("QObject", "Завершение процесса, ждите..."));
    emit abortRequest();
}

void BaudrateDialog::onThreadFinish()
{
    threadFinished = true;
    if (errorSeen)
        MsgBox::error(this, errorText);
    done(!breakRequested && !errorSeen ? 1 : 0);
}

// Closing while the thread runs only asks it to stop; onThreadFinish then closes the dialog.
void BaudrateDialog::reject()
{
    if (threadFinished)
        done(0);
    else
        onBreak();
}

void BaudrateDialog::accept()
{
    if (threadFinished)
        QDialog::accept();
}

// The vector stays the caller's and must outlive the thread; it is emptied here, so an early
// failure leaves it empty.
EpgGetPidsThread::EpgGetPidsThread(uint32_t serial, std::vector<uint16_t>* pids)
    : m_serial(serial), m_pids(pids)
{
    m_pids->clear();
    m_progressState.dialogWidth = 380;
    m_progressState.progressRange = 3;
    m_progressState.canCancel = true;
}

void EpgGetPidsThread::run()
{
    setProgress(1, QCoreApplication::translate("Device", "Соединение с устройством"));
    QString text;
    DeviceManager* manager = DeviceManager::instance();
    std::unique_ptr<DeviceProtocolV1> protocol =
        manager ? manager->openProtocol(m_serial, 1, true, 5000, text) : nullptr;
    if (!protocol) {
        setError(hek_err::NO_CONNECTION, text);
        return;
    }
    if (isStopRequested())
        return;
    setProgress(2, QCoreApplication::translate("QObject", "Чтение списка PID-ов EPG"));
    QList<uint16_t> pids;
    const int code = devCmdReadEpgPids(protocol.get(), &pids, text);
    // Copied before the code is checked, so PIDs delivered along with an error still reach the
    // caller.
    m_pids->assign(pids.begin(), pids.end());
    setProgressValue(3);
    if (code != 0)
        setError(code, text);
}

}  // namespace Baudrates
