#pragma once

#include <QList>

#include "device/model/device.h"

class CombinedPortConfig;

// Base of the kinds whose one network port carries both the program's control traffic and the
// device's own: it runs the combined port's actions, keeps their configuration under
// "comb_netconfig" and offers the page "net_settings_page2".
class CombinedPortDevice : public Device
{
    Q_OBJECT
public:
    CombinedPortDevice(HardwareType type, quint32 serial, tree_node* settings = nullptr);

    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    // From its "comb_netconfig" node: one port for both transports.
    std::optional<NetworkPlace> networkPlace() const override;
    int applyNetworkChange(DeviceCommandProcessor* processor, bool applicationMode,
                           QString& error) override;

    // The link modes the kind's port offers, in display order; all valid ones here.
    virtual QList<int> linkModes() const;
    // The page's optional fields (CombinedPortPageControl bits); both here.
    virtual int networkPageFields() const;

    // The connection that follows the port's new address: {io_type, host, port} with "tcp" when
    // the kind is reached directly by TCP, else "udp" when by UDP, at the port's address and
    // port; the stored one when by neither.
    IoParamMap connectionAfterChange(const CombinedPortConfig& config) const;
};
