#pragma once

#include <QList>
#include <QObject>

#include <cstdint>
#include <set>

#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/bitrate/baud_units.h"
#include "device/widgets/device_page.h"
#include "epg/model/tepg_program_numbers_interface.h"

class QAction;
class QMenu;
class QToolBar;
class tpushbutton;
class tsplitter;
class txdvb_tree;
class txmuxer_tree;
class tmuxer_services_page;

// The widgets and slots of the multiplexer's programme-list page.
class tmuxer_services_page_impl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInputs = 8;
    static constexpr int kAllInputs = 0xFFFF;
    static constexpr int kProgrammeLimit = 256;
    static constexpr int kPcrPidLimit = 128;
    static constexpr int kInputPidLimit = 256;
    static constexpr int kMaxPayload = 65000;

    explicit tmuxer_services_page_impl(tmuxer_services_page* page);

    void relang();
    // "sort_action" for Russian, "sort_eng_action" for the other languages.
    static QString sort_icon_name(const QString& language);
    // All inputs for kAllInputs, else the one.
    static std::set<uint16_t> input_set(int index);

    txmuxer_tree* output_tree() const { return m_tree; }
    txdvb_tree* source_tree() const { return m_source; }
    QAction* scan_epg_action() const { return m_scan_epg; }
    QAction* sort_action() const { return m_sort; }
    QAction* open_action() const { return m_open; }
    QAction* save_action() const { return m_save; }
    QAction* bitrate_action() const { return m_bitrate; }
    QAction* remap_action() const { return m_remap; }
    tpushbutton* scan_button() const { return m_scan_button; }
    tpushbutton* bitrate_button() const { return m_bitrate_button; }
    tpushbutton* remap_button() const { return m_remap_button; }
    QMenu* programme_scan_menu() const { return m_programme_scan_menu; }
    QMenu* epg_scan_menu() const { return m_epg_scan_menu; }

public slots:
    void full_refresh();
    void on_scan_input(int index);
    void on_epg_scan_all_output();
    void on_epg_scan_input(int index);
    void on_epg_scan_services(Epg::tepg_scan_service_queries queries);
    void on_pid_remapping();
    void on_sort_out_services();
    void on_export_out_services();
    void on_import_out_services();
    void on_boudrate_run();
    void on_update_boudrates(Baudrates::BaudUnitsMap units);

private:
    uint32_t serial() const;

    tmuxer_services_page* m_page;
    txmuxer_tree* m_tree;
    txdvb_tree* m_source;
    tsplitter* m_splitter;
    QToolBar* m_tool_bar;
    QAction* m_scan_epg;
    QAction* m_sort;
    QAction* m_open;
    QAction* m_save;
    tpushbutton* m_scan_button;
    QMenu* m_scan_menu;
    QMenu* m_programme_scan_menu;
    QMenu* m_epg_scan_menu;
    QList<QAction*> m_scan_actions;      // all inputs, then one per input
    QList<QAction*> m_epg_scan_actions;  // the same
    QAction* m_bitrate;
    tpushbutton* m_bitrate_button;
    QAction* m_remap;
    tpushbutton* m_remap_button;
};

// "Список программ" of the multiplexer: the inputs' scans on the left, the output the user
// builds from them on the right; it reads the output list from the device and writes it.
class tmuxer_services_page : public DevicePage, public Epg::tepg_program_numbers_provider
{
    Q_OBJECT
public:
    tmuxer_services_page(Device* device, QWidget* parent = nullptr);
    ~tmuxer_services_page() override;

    const char* key() const override { return "muxer_services_page"; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void actionDone(DeviceAction* action) override;

    // A new interface over the output tree, owned by the caller.
    Epg::tepg_program_numbers_interface* create_epg_interface() override;

    tmuxer_services_page_impl* impl() const { return m_impl; }

private:
    tmuxer_services_page_impl* m_impl;
};
