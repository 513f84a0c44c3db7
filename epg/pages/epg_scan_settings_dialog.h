#pragma once

#include "dvb/epg/tepg_scan_service_queries.h"
#include "gui_base/tdialog.h"
#include "output/epg/epg_scan_entry.h"

#include <QObject>

#include <cstdint>
#include <set>

class tcheckbox;
class tspinbox;
class txpid_edit;

namespace Epg {
struct tepg_scan_params;
}

namespace EpgUi {

class tepg_scan_settings_dialog;

// The form and slots of the scan settings dialog: checks and stores the settings, runs the
// scan, and exports what it found as XMLTV.
class tepg_scan_settings_dialog_impl : public QObject
{
    Q_OBJECT

public:
    static constexpr int wait_min = 5;
    static constexpr int wait_max = 480;

    tepg_scan_settings_dialog_impl(tepg_scan_settings_dialog* dialog, bool inputs_mode,
                                   const std::set<uint16_t>& inputs,
                                   const Epg::tepg_scan_service_queries& queries, uint32_t serial);

    void build_form();
    void set_params(const Epg::tepg_scan_params& params);
    // False with the message and the widget to focus.
    bool get_params(Epg::tepg_scan_params* out, QString* text, QWidget** widget) const;

    tspinbox* waitSpin() const { return m_wait; }
    txpid_edit* epgPidEdit() const { return m_epg_pid; }
    txpid_edit* sdtPidEdit() const { return m_sdt_pid; }
    tcheckbox* othersCheck() const { return m_others; }

public slots:
    void on_ok();
    void on_defalut();
    void on_cancel();

private:
    tepg_scan_settings_dialog* m_dialog;
    bool m_inputs_mode;
    uint8_t m_kept_others = 0;
    Epg::tepg_scan_service_queries m_queries;
    std::set<uint16_t> m_inputs;
    tspinbox* m_wait = nullptr;
    txpid_edit* m_epg_pid = nullptr;
    txpid_edit* m_sdt_pid = nullptr;
    tcheckbox* m_others = nullptr;
    uint32_t m_serial;
};

// The EPG scan of inputs (0-based numbers) or of selected programmes; it closes itself once
// the scan has ended, with 1 when the scan finished.
class tepg_scan_settings_dialog : public tdialog
{
    Q_OBJECT

public:
    tepg_scan_settings_dialog(const std::set<uint16_t>& inputs, uint32_t serial, QWidget* parent = nullptr);
    tepg_scan_settings_dialog(const Epg::tepg_scan_service_queries& queries, uint32_t serial,
                              QWidget* parent = nullptr);

    tepg_scan_settings_dialog_impl* impl() const { return m_impl; }

private:
    tepg_scan_settings_dialog_impl* m_impl;
};

// What the services pages reach the dialog through; installed at start-up.
class tepg_scan_settings_entry : public ScanSettingsEntry
{
public:
    static tepg_scan_settings_entry& instance();

    void scanInputs(const std::set<uint16_t>& inputs, uint32_t serial, QWidget* parent) override;
    void scanServices(const Epg::tepg_scan_service_queries& queries, uint32_t serial,
                      QWidget* parent) override;
};

}  // namespace EpgUi
