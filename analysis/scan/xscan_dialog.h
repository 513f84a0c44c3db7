#pragma once

#include <cstdint>
#include <set>

#include "analysis/scan/xscan_thread.h"
#include "gui_base/tdialog.h"

struct scan_params;
class tcheckbox;
class tgroupbox;
class tpushbutton;
class tspinbox;

// The scan settings and the start of a scan of the given inputs; accepted when the scan ended
// without error, and then the result map holds one list per input.
class xScanDialog : public txdialog
{
    Q_OBJECT

public:
    xScanDialog(uint32_t serial, xscan_results* results, const std::set<uint16_t>& inputs,
                QWidget* parent = nullptr);

    std_button_set std_buttons() override;
    QList<ex_button> ex_buttons_left() override;
    QList<ex_button> ex_buttons_right() override;
    QLayout* main_layout() override;

    scan_params params() const;
    void set_params(const scan_params& params);

public slots:
    void on_ex_button_click(int id) override;

private:
    void start_scan();

    uint32_t m_serial;
    xscan_results* m_results;
    std::set<uint16_t> m_inputs;
    tcheckbox* m_cat;
    tcheckbox* m_nit_actual;
    tcheckbox* m_nit_other;
    tgroupbox* m_pid_range;
    tspinbox* m_timeout;
    tpushbutton* m_defaults;
    tpushbutton* m_start;
};
