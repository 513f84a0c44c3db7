/*
 * Scans a set of device inputs on a worker thread and fills a map from input number to service
 * list. run() opens one session and scan_inputs() visits the inputs in ascending order, checking
 * the signal first and then handing over to scan_input() for the tables and, when asked, to
 * pid_scan() for the PID census. Helpers return 0 or an error code, and a nonzero code ends the
 * whole scan, after which run() frees the lists collected so far. A missing signal or tables that
 * give no service list are not such errors: they are recorded and the scan goes on.
 */
#include "analysis/scan/xscan_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

#include "analysis/model/services_pids.h"
#include "analysis/scan/readstream_driver.h"
#include "analysis/scan/tdvb_scanner.h"
#include "analysis/scan_params.h"
#include "core/clist.h"
#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "device/commands/capture_commands.h"
#include "device/commands/payload_commands.h"
#include "device/io/sleep.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"

namespace {

QString red(const QString& text)
{
    return QStringLiteral("<font color=\"#c00000\">%1</font>").arg(text);
}

}  // namespace

// Null entries, which stand for inputs without a signal, are skipped. Clearing the map afterwards
// leaves no dangling pointers, so a second call does nothing.
void xscan_results_free(xscan_results& results)
{
    for (svc_list* list : std::as_const(results))
        if (list)
            svc_list_free(list);
    results.clear();
}

// Reserved PIDs and the null PID are kept even when the list uses them; others only when it does
// not. With found {0, 17, 256, 300, 8191} and used {256}, the extra PIDs are {0, 17, 300, 8191}.
// When nothing remains, the list keeps the extra PIDs it had.
void xscan_add_extra_pids(svc_list* list, const std::set<uint16_t>& found)
{
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    std::set<uint16_t> used;
    services_list_collect_pids(list, used, svc_pids::scan);
    std::set<uint16_t> extra;
    for (uint16_t pid : found)
        if (dvb_pid_is_reserved(pid) || pid == dvb_null_pid || !used.count(pid))
            extra.insert(pid);
    if (extra.empty())
        return;
    clist_item* head = nullptr;
    svc_list_appender pids(&head);
    for (uint16_t pid : extra) {
        svc_expid* e = svc_expid_new();
        // Running out of memory ends the loop, and the entries linked so far still become the
        // list's extra PIDs.
        if (!e)
            break;
        e->pid = pid;
        if (pids.add(e) != 0) {
            // An entry that was not linked has no other owner, so it is freed here.
            svc_expid_free(e);
            break;
        }
    }
    svc_expids_free(list->expids);
    list->expids = head;
}

xScanThread::xScanThread(xscan_results* results, uint32_t serial,
                         const std::set<uint16_t>& inputs, bool scan_ex_pids, int timeout,
                         bool scan_cat, bool scan_nit_actual, bool scan_nit_other)
    : m_results(results),
      m_serial(serial),
      m_inputs(inputs),
      m_timeout(timeout),
      m_scan_ex_pids(scan_ex_pids),
      m_scan_cat(scan_cat),
      m_scan_nit_actual(scan_nit_actual),
      m_scan_nit_other(scan_nit_other)
{
    // One step per input, or two with the PID scan: three inputs give 3 or 6. The counter in
    // scan_input() and report_no_signal() has to advance by the same amounts for the bar to reach
    // its end.
    m_progressState.progressRange = int(m_inputs.size()) * (scan_ex_pids ? 2 : 1);
    m_progressState.dialogWidth = 440;
    m_progressState.canCancel = true;
}

void xScanThread::run()
{
    // Starting from an empty map also means that the later inserts, one per distinct input, cannot
    // overwrite and leak a list.
    xscan_results_free(*m_results);
    m_failed.clear();
    m_without_pat.clear();
    // The scan reports its own standard text, whatever the manager said.
    std::unique_ptr<DeviceProtocolV1> session = DeviceManager::openWorkerSession(m_serial, this, false);
    if (!session)
        return;
    QString error;
    const int code = scan_inputs(session.get(), error);
    if (code != 0) {
        // Lists of inputs that were already finished are dropped too, so a failed or cancelled
        // scan leaves an empty map.
        xscan_results_free(*m_results);
        checkResultAllowCancel(code, error);
    }
}

int xScanThread::scan_inputs(DeviceCommandProcessor* session, QString& error)
{
    // A stop before anything was sent ends here, with nothing sent.
    if (isStopRequested())
        return hek_err::CANCELLED;
    tgui_readstream_driver driver(session, this);
    QString last_status;
    // The direct connection runs the lambda in the emitting thread. last_status is therefore
    // current when scan_input() appends to it, and no queued call can touch this local after the
    // function has returned.
    connect(&driver, &tgui_readstream_driver::info_changed, this,
            [this, &last_status](const QString& text) {
                last_status = text;
                emit progressTextChanged(text);
            },
            Qt::DirectConnection);

    uint16_t capacity = 0;
    if (int code = devCmdGetPidFilterCapacity(session, &capacity, error))
        return code;
    // The scanner needs at least min_slots PID filters, so a smaller capacity ends the scan before
    // any input is touched.
    if (capacity < tdvb_scanner::min_slots) {
        error = tr("Недопустимое количество фильтров PID-ов для сканирования %1").arg(capacity);
        return hek_err::UNSPECIFIED;
    }

    int counter = 0;
    for (uint16_t input : m_inputs) {
        setTitle(tr("Сканирование входа %1").arg(input + 1));
        // Both capture commands are sent again for every input, ahead of its signal check.
        if (int code = devCmdCaptureControl303(session, error))
            return code;
        if (int code = devCmdCaptureControl305(session, error))
            return code;
        if (isStopRequested())
            return hek_err::CANCELLED;
        bool signal = false;
        if (int code = devCmdInputHasSignal(session, input, &signal, error))
            return code;
        if (!signal) {
            report_no_signal(input, counter);
            continue;
        }
        if (int code = scan_input(session, &driver, capacity, input, last_status, counter, error))
            return code;
    }
    return 0;
}

void xScanThread::report_no_signal(uint16_t input, int& counter)
{
    setProgressText(QStringLiteral("<font color=\"#c00000\"><h3><center>%1</h3></center>"
                                   "</font>")
                        .arg(tr("Нет сигнала на входе %1").arg(input + 1)));
    // Holds the worker for half a second, so the next input's text does not replace this message
    // at once.
    sleepMs(500);
    // Advances as far as a scanned input would, which keeps the bar in step with progressRange.
    counter += m_scan_ex_pids ? 2 : 1;
    setProgressValue(counter);
    m_results->insert(input, nullptr);
}

int xScanThread::scan_input(DeviceCommandProcessor* session, tgui_readstream_driver* driver,
                            uint16_t capacity, uint16_t input, const QString& last_status, int& counter,
                            QString& error)
{
    tdvb_scanner scanner(capacity, driver, 32, m_scan_cat, m_scan_nit_actual, m_scan_nit_other);
    if (int code = scanner.scan(error))
        return code;
    int32_t conversion = 0;
    // The list is owned by this function until it is inserted into the map, so an error return in
    // between has to free it.
    svc_list* list = scanner.results(&conversion);
    if (scanner.records_without_pat()) {
        m_without_pat << input;
        setProgressText(last_status + QStringLiteral("<br>")
                        + red(tr("Со входа %1 получены пакеты, но таблица PAT в них "
                                 "не найдена")
                                  .arg(input + 1)));
    }
    // The input is noted as failed but its list is still stored. The cast shows a negative code as
    // unsigned hex, so -1 reads 0xFFFFFFFF.
    if (conversion != 0) {
        m_failed << input;
        setProgressText(last_status + QStringLiteral("<br>")
                        + red(tr("Не удалось построить список программ (ошибка 0x%1)")
                                  .arg(QString::number(uint32_t(conversion), 16).toUpper())));
    }
    if (m_scan_ex_pids) {
        // Shows the halfway step without moving counter: the second input starts at 2, shows 3
        // here and ends at 4.
        setProgressValue(counter + 1);
        std::set<uint16_t> found;
        if (int code = pid_scan(session, input, m_timeout, found, error)) {
            svc_list_free(list);
            return code;
        }
        xscan_add_extra_pids(list, found);
        counter += 2;
    } else {
        counter += 1;
    }
    setProgressValue(counter);
    svc_list_set_input(list, input);
    m_results->insert(input, list);
    return 0;
}

int xScanThread::pid_scan(DeviceCommandProcessor* session, uint16_t input, int timeout,
                          std::set<uint16_t>& found, QString& error)
{
    found.clear();
    // A value out of range is replaced by the default, not clamped: 3 becomes 15, and so does 60.
    if (timeout < scan_params::min_timeout || timeout > scan_params::max_timeout)
        timeout = scan_params::default_timeout;
    DeviceClock& clock = DeviceClock::current();
    const qint64 total_start = clock.nowMs();
    const QString text = tr("Сканирование PID-ов %1, найдено %2, прошло времени %3 из %4 сек");
    auto range = [](int half) {
        // Half 0 covers PIDs 0 to 4095 and half 1 covers 4096 to 8191.
        return QStringLiteral("%1-%2").arg(xdvb_format_pid(uint16_t(half * 4096)),
                                          xdvb_format_pid(uint16_t(half * 4096 + 4095)));
    };
    const int total = 2 * timeout;
    setProgressText(text.arg(range(0)).arg(0).arg(0).arg(total));
    // One bit per PID: 1024 bytes hold 8192 bits, 512 bytes for each half.
    QByteArray map(1024, '\0');
    for (int half = 0; half < 2; ++half) {
        if (int code = devCmdStartPidScan(session, uint8_t(input), half == 1, error))
            return code;
        const qint64 started = clock.nowMs();
        // The time limit is tested after a read, so each half is read at least once. A stop
        // request is noticed once per turn, which takes about a second.
        for (;;) {
            if (isStopRequested())
                return hek_err::CANCELLED;
            sleepMs(1000);
            QByteArray bits;
            if (int code = devCmdReadPidScanResult(session, &bits, error))
                return code;
            // The exact size matters because a reply of another length would shift the map's bytes
            // when it is put in place.
            if (bits.size() != 512) {
                error = deviceErrorText(hek_err::BAD_REPLY);
                return hek_err::BAD_REPLY;
            }
            // Each reply overwrites the previous one for its half, so the last read decides the
            // result. The first half stays in the map during the second.
            map.replace(half * 512, 512, bits);
            int count = 0;
            for (char b : std::as_const(map))
                count += __builtin_popcount(uint8_t(b));
            const qint64 now = clock.nowMs();
            // Sleeps and commands can overrun the limit, so the shown time is capped at the total.
            const int seconds = int(qMin<qint64>((now - total_start) / 1000, total));
            setProgressText(text.arg(range(half)).arg(count).arg(seconds).arg(total));
            if (now - started >= qint64(timeout) * 1000)
                break;
        }
    }
    // Bits are numbered from the lowest in each byte: PID 4097 is bit 1 of byte 512, the first
    // byte of the second half.
    for (int pid = 0; pid < dvb_pid_count; ++pid)
        if (uint8_t(map[pid >> 3]) & (1u << (pid & 7)))
            found.insert(uint16_t(pid));
    return 0;
}
