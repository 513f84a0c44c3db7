#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <set>

#include "core/progress_thread.h"

struct svc_list;
class DeviceCommandProcessor;
class tgui_readstream_driver;

// Input number (0-based) to its service list, owned by the map; null: no signal.
using xscan_results = QMap<uint16_t, svc_list*>;

// Frees every list of the map and empties it.
void xscan_results_free(xscan_results& results);

// Adds the found PIDs a list does not use, and those below 32 and the null PID, as its extra PIDs.
void xscan_add_extra_pids(svc_list* list, const std::set<uint16_t>& found);

// One device session: per input the signal, the table scan and, when asked, the PID scan.
class xScanThread : public ProgressThread
{
    Q_OBJECT

public:
    xScanThread(xscan_results* results, uint32_t serial, const std::set<uint16_t>& inputs,
                bool scan_ex_pids, int timeout, bool scan_cat, bool scan_nit_actual,
                bool scan_nit_other);

    // Census of the full PID range in two halves, T seconds each.
    int pid_scan(DeviceCommandProcessor* session, uint16_t input, int timeout,
                 std::set<uint16_t>& found, QString& error);

    // Inputs whose tables did not make a service list (they keep an empty one).
    QList<uint16_t> failed_inputs() const { return m_failed; }
    // Inputs with a signal whose captured packets held no PAT.
    QList<uint16_t> inputs_without_pat() const { return m_without_pat; }

protected:
    void run() override;

private:
    int scan_inputs(DeviceCommandProcessor* session, QString& error);
    // One input with a signal: its services (and extra PIDs when asked) into the results;
    // `counter` is the progress value so far, `last_status` the driver's last text.
    int scan_input(DeviceCommandProcessor* session, tgui_readstream_driver* driver, uint16_t capacity,
                   uint16_t input, const QString& last_status, int& counter, QString& error);
    void report_no_signal(uint16_t input, int& counter);

    xscan_results* m_results;
    uint32_t m_serial;
    std::set<uint16_t> m_inputs;
    int m_timeout;
    bool m_scan_ex_pids;
    bool m_scan_cat;
    bool m_scan_nit_actual;
    bool m_scan_nit_other;
    QList<uint16_t> m_failed;
    QList<uint16_t> m_without_pat;
};
