#pragma once

#include <cstdint>

#include "device/widgets/device_page.h"
#include "gui_base/tdialog.h"

struct FirmwareFile;
class QGridLayout;
class tfilename_edit;
class tgroupbox;
class tlabel;
class tline_edit;
class tpushbutton;

// The header of a firmware file: serial, device type and version.
class DeviceFirmwareInfoDialog : public tdialog
{
    Q_OBJECT
public:
    DeviceFirmwareInfoDialog(const QString& fileName, const FirmwareFile& file,
                             QWidget* parent = nullptr);
};

// The "Загрузка ПО" group both firmware pages share: the file field and its two buttons.
class FirmwareLoadGroup : public QObject
{
    Q_OBJECT
public:
    FirmwareLoadGroup(DevicePage* page);
    void relang();
    void showInfo();
    void load();

    tgroupbox* box;
    tlabel* label;
    tfilename_edit* field;
    tpushbutton* infoButton;
    tpushbutton* loadButton;

private:
    DevicePage* m_page;
};

// The multiplexer's (and, as a base, the streamer's) firmware page: loading firmware and
// saving the diagnostic report.
class DeviceFirmwarePage : public DevicePage
{
    Q_OBJECT
public:
    DeviceFirmwarePage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "devpage_load_base"; }
    QString title() const override;
    void relang() override;
    void storeToModel() override;

    // The report field's name when it may be written, else empty (the field has the focus).
    QString checkedFileName();

    // The key of the report files this page writes (not copied); null is the build's key.
    void setReportKey(const uint8_t* key) { m_reportKey = key; }

    tfilename_edit* firmwareField() const { return m_load->field; }
    tfilename_edit* reportField() const { return m_reportField; }

public Q_SLOTS:
    void showProshInfo();
    void loadProsh();
    virtual void readReport();

protected:
    FirmwareLoadGroup* m_load;
    tgroupbox* m_reportBox;
    tpushbutton* m_reportButton;
    tfilename_edit* m_reportField;
    const uint8_t* m_reportKey = nullptr;
};

// The firmware page of the boards with a V1 session: loading firmware, restart and cancel-boot.
class DeviceFirmwarePage2 : public DevicePage
{
    Q_OBJECT
public:
    static constexpr int CancelBootIntervalMs = 500;

    DeviceFirmwarePage2(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "devpage_load_base"; }
    QString title() const override;
    void relang() override;
    void storeToModel() override;

    tfilename_edit* firmwareField() const { return m_load->field; }

public Q_SLOTS:
    void showProshInfo();
    void loadProsh();
    void sendReboot();
    void sendCancelBoot();

private:
    FirmwareLoadGroup* m_load;
    tgroupbox* m_troubleBox;
    tpushbutton* m_rebootButton;
    tpushbutton* m_cancelBootButton;
    tlabel* m_cancelBootLabel;
};
