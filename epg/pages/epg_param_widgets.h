#pragma once

class QGridLayout;

#include "device/commands/epg_params.h"
#include "epg/model/tepg_records.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tdialog.h"

#include <QDateTimeEdit>
#include <QWidget>

class QContextMenuEvent;
class tcheckbox;
class tlabel;
class tspinbox;

namespace EpgUi {

// 4, 8, ..., 64 days; the item data counts the units of four days.
class tepg_ndays4_box : public tcombobox
{
    Q_OBJECT

public:
    static constexpr int units = 16;

    explicit tepg_ndays4_box(QWidget* parent = nullptr);
    void refill();
    // -1 without a current item.
    int value() const;
    // 0, or a value of no item, selects none.
    void setValue(int units4);
};

// Where the broadcast schedule starts: the current event (0) or 00:00 UTC of the day (1).
class tepg_sh_truncate_box : public tcombobox
{
    Q_OBJECT

public:
    explicit tepg_sh_truncate_box(QWidget* parent = nullptr);
    void refill();
    void setValue(int value);
    // False, with 0, unless an item of data 0 or 1 is current.
    bool value(int* out) const;
};

// The selection's start in local time; its menu moves it to the start of the UTC or of the
// local day.
class tepg_sf_datetime_edit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit tepg_sf_datetime_edit(QWidget* parent = nullptr);
    // Room for the widest digits of the format, which the base measures on other ones.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void on_sut_mestn();
    void on_sut_hr();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The broadcast parameters of the device's EPG module.
class EpgRuntimeParamsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EpgRuntimeParamsWidget(QWidget* parent = nullptr);

    void setParams(const epg_runned_params& p);
    // Throws GuiException (with the control to focus) or Exception on invalid input.
    epg_runned_params params() const;
    void retranslate();

    tcheckbox* pfCheck() const { return m_pf_check; }
    tcheckbox* nearCheck() const { return m_near_check; }
    tcheckbox* farCheck() const { return m_far_check; }
    tspinbox* pfSpin() const { return m_pf_spin; }
    tspinbox* nearSpin() const { return m_near_spin; }
    tspinbox* farSpin() const { return m_far_spin; }
    tepg_ndays4_box* nearDays() const { return m_near_days; }
    tepg_ndays4_box* farDays() const { return m_far_days; }
    tepg_sh_truncate_box* truncateBox() const { return m_truncate; }
    // True while the controls stand in their grid of four columns, false in the narrow form.
    bool gridShown() const { return m_wide; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

public slots:
    void pfChecked();
    void nearChecked();
    void farChecked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void enableNear(bool on);
    // The width the grid needs with every text whole, and the narrow form's.
    int wideWidth() const;
    int narrowWidth() const;
    int formHeight(bool wide) const;
    void arrange(bool wide);

    tcheckbox* m_pf_check;
    tspinbox* m_pf_spin;
    tcheckbox* m_near_check;
    tepg_ndays4_box* m_near_days;
    tlabel* m_near_label;
    tspinbox* m_near_spin;
    tcheckbox* m_far_check;
    tepg_ndays4_box* m_far_days;
    tlabel* m_far_label;
    tspinbox* m_far_spin;
    tlabel* m_truncate_label;
    tepg_sh_truncate_box* m_truncate;
    QWidget* m_form;
    QGridLayout* m_grid;
    QString m_pf_text;  // on one line; the narrow form breaks it
    bool m_wide = true;
};

// The date range of the image: on or off, the local start and the number of days.
class EpgSelectParamsWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int max_days = 128;

    explicit EpgSelectParamsWidget(QWidget* parent = nullptr);

    void setParams(const Epg::tepg_select_params& p);
    // Throws GuiException on invalid input.
    Epg::tepg_select_params params() const;
    void retranslate();

    tcheckbox* selectCheck() const { return m_check; }
    tepg_sf_datetime_edit* dateEdit() const { return m_edit; }
    tspinbox* daysSpin() const { return m_days; }

public slots:
    void selectChecked();

private:
    tcheckbox* m_check;
    tepg_sf_datetime_edit* m_edit;
    tlabel* m_from_label;
    tspinbox* m_days;
    tlabel* m_days_label;
};

// The EPG module properties the device reported.
class EpgDeviceInfoDialog : public txdialog
{
    Q_OBJECT

public:
    EpgDeviceInfoDialog(const Epg::tepg_device_info& info, QWidget* parent = nullptr);

    std_button_set std_buttons() override;
    QWidget* main_widget() override;

    // Row -> parameter and value texts, as shown.
    static QList<QPair<QString, QString>> rows(const Epg::tepg_device_info& info);

private:
    Epg::tepg_device_info m_info;
};

}  // namespace EpgUi
