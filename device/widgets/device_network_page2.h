#pragma once

#include "device/model/device_page_makers.h"
#include "device/widgets/device_page.h"

class CombinedPortConfig;
class CombinedPortConfigWidget;
class CombinedPortDevice;

// The page "Сетевые настройки" of a combined control-and-data port.
class DeviceNetworkPage2 : public DevicePage, public CombinedPortPageControl
{
    Q_OBJECT

public:
    static constexpr const char* kKey = DevicePageKey::CombinedNetwork;

    explicit DeviceNetworkPage2(CombinedPortDevice* device, QWidget* parent = nullptr);

    const char* key() const override { return kKey; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    void setLinkModes(const QList<int>& modes) override;
    void setFieldsVisible(int flags) override;

    CombinedPortConfigWidget* configWidget() const { return m_widget; }

    // Registers the page's maker under its key, for CombinedPortDevice.
    static void registerMaker();

public slots:
    // Reads the port and shows only its link state.
    void readLinkState();

private:
    CombinedPortConfigWidget* m_widget;
};
