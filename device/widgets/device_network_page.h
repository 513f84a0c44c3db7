#pragma once

#include "device/model/device_page_makers.h"
#include "device/widgets/device_page.h"

class ControlPortConfig;
class ControlPortConfigWidget;

// The page "Сетевые настройки": the control-port network configuration of a device.
class DeviceNetworkPage : public DevicePage
{
    Q_OBJECT

public:
    // Flag bits.
    static constexpr int MacReadOnly = 1;
    static constexpr int DefaultsClear = 2;

    DeviceNetworkPage(Device* device, QWidget* parent = nullptr);
    DeviceNetworkPage(Device* device, int flags, QWidget* parent = nullptr);

    const char* key() const override { return DevicePageKey::Network; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    int flags() const { return m_flags; }
    ControlPortConfigWidget* configWidget() const { return m_widget; }

private:
    void init();

    int m_flags;
    ControlPortConfigWidget* m_widget;
};

// The network page with the flags 0, for the page-maker registry.
DevicePage* makeDeviceNetworkPage(Device* device, QWidget* parent);
