#pragma once

#include <QObject>

#include <array>

#include "device/widgets/device_page.h"
#include "muxer/device/tmuxer_settings.h"

class QGridLayout;
class tcheckbox;
class tcombobox;
class tgroupbox;
class tlabel;
class tline_edit;
class tpushbutton;
class tspinbox;
class tmuxer_settings_page;

// The controls of "Общие настройки" and their texts; owned by the page.
class tmuxer_settings_page_impl : public QObject
{
    Q_OBJECT
public:
    explicit tmuxer_settings_page_impl(tmuxer_settings_page* page);

    void relang();
    void show_record(const tmuxer_settings& record);
    // Null with the refusal's text and control.
    tmuxer_settings* make_record(int type, QString* error, QWidget** focus) const;
    void set_defaults();

    tcombobox* mode_combo() const { return m_mode; }
    tline_edit* bitrate_edit() const { return m_bitrate; }
    tpushbutton* datetime_button() const { return m_datetime; }
    tcheckbox* table_check(int t) const { return m_checks[t]; }
    tspinbox* table_spin(int t) const { return m_spins[t]; }

    // Whether the page shows its boxes in two columns (it is wide enough for them).
    bool two_columns() const { return m_two_columns; }
    // The page's width below which the boxes are stacked in one column.
    int two_column_width() const;

public slots:
    void on_set_datetime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the combo box and selects the value, without marking the page.
    void fill_modes(int value);
    // Two columns when the page is wide enough, else one; the page may always shrink to one.
    void arrange();

    tmuxer_settings_page* m_page;
    QGridLayout* m_grid = nullptr;
    bool m_two_columns = false;
    bool m_arranged = false;
    tgroupbox* m_output_box;
    tgroupbox* m_datetime_box;
    tgroupbox* m_tables_box;
    tlabel* m_mode_label;
    tlabel* m_bitrate_label;
    tcombobox* m_mode;
    tline_edit* m_bitrate;
    tpushbutton* m_datetime;
    std::array<tcheckbox*, tmuxer_settings::TABLE_COUNT> m_checks{};
    std::array<tspinbox*, tmuxer_settings::TABLE_COUNT> m_spins{};
};

// "Общие настройки": mode, bitrate and inserted tables of the multiplexer, and its clock.
class tmuxer_settings_page : public DevicePage
{
    Q_OBJECT
public:
    tmuxer_settings_page(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "muxer_settings_page"; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    tmuxer_settings_page_impl* impl() const { return m_impl; }

private:
    tmuxer_settings_page_impl* m_impl;
};
