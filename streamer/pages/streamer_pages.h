#pragma once

#include <functional>

#include "device/widgets/device_firmware_page.h"
#include "device/widgets/device_page.h"
#include "streamer/device/streamer_netconfig.h"

class DateTimeEditGroup;
class IgmpQuerierWidget;
class IoParams;
class TickSource;
class tgroupbox;
class tlabel;
class tpushbutton;

namespace StreamingUi {

class StreamingPortConfigWidget;

// "Общие настройки": the streamer's clock. Nothing on it is kept, so it is never changed.
class StreamerCommonPage : public DevicePage
{
    Q_OBJECT

public:
    StreamerCommonPage(Device* device, QWidget* parent = nullptr, TickSource* ticks = nullptr);

    const char* key() const override { return "streamer_common_page"; }
    QString title() const override;
    void relang() override;

    DateTimeEditGroup* dateTimeGroup() const { return m_group; }

signals:
    void readTime(quint32 serial);
    void writeTime(quint32 serial);

public slots:
    void readDeviceTime();
    void writeDeviceTime();

private:
    DateTimeEditGroup* m_group;
};

// "Сетевые настройки (порт данных)": the data port's settings and its IGMP querier, each group
// read, reset and written by its own buttons; the page actions take both.
class StreamerNetworkPage : public DevicePage
{
    Q_OBJECT

public:
    StreamerNetworkPage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "streamer_network_page"; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    StreamingPortConfigWidget* portWidget() const { return m_port; }
    IgmpQuerierWidget* igmpWidget() const { return m_igmp; }
    // Read, defaults, write of the port (group 0) or of the querier (group 1).
    tpushbutton* button(int group, int index) const { return m_buttons[group][index]; }
    bool portChanged() const { return m_portChanged; }
    bool igmpChanged() const { return m_igmpChanged; }

public slots:
    void setPortChanged();
    void setIgmpChanged();
    void setPortDefaults();
    void setIgmpDefaults();
    void readPort();
    void readPortLinkState();
    void readIgmp();
    void writePort();
    void writeIgmp();

private:
    void storeNode(const IoParams& params);
    // Writes what `fill` put into the action, after the widget's own checks; false when those
    // refused it (shown, the focus on the field) or the write failed.
    bool writeFilled(Streaming::WriteNetConfigAction& action,
                     const std::function<void(Streaming::WriteNetConfigAction&)>& fill);

    tgroupbox* m_portBox;
    StreamingPortConfigWidget* m_port;
    IgmpQuerierWidget* m_igmp;
    tpushbutton* m_buttons[2][3];
    bool m_portChanged = false;
    bool m_igmpChanged = false;
    bool m_filling = false;
};

// The firmware page, saving a flash archive instead of the diagnostic report.
class StreamerFirmwarePage : public DeviceFirmwarePage
{
    Q_OBJECT

public:
    StreamerFirmwarePage(Device* device, QWidget* parent = nullptr);

    const char* key() const override { return "streamer_upload_page"; }

    // The archive's key (not copied); null is the build's.
    void setArchiveKey(const uint8_t* key) { m_archiveKey = key; }

public slots:
    void readReport() override;

private:
    const uint8_t* m_archiveKey = nullptr;
};

}  // namespace StreamingUi
