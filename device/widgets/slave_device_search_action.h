#pragma once

#include <QList>

#include "device/model/device_action.h"
#include "device/search/slave_device_search_thread.h"

// Searches the given ports of a master for boards, under the search dialog; the found map is
// kept only when the operator accepts it.
class SlaveDeviceSearchAction : public DeviceAction
{
public:
    static constexpr const char* kName = "slave_search";

    SlaveDeviceSearchAction(quint32 masterSerial, const QList<int>& ports,
                            int type = SearchSlaves);
    const char* name() const override { return kName; }

    // 0 (or the search's error) when accepted, DeviceActionResult::Cancelled otherwise.
    int execute();
    SlaveSearchMap foundDevices() const { return m_found; }
    quint32 masterSerial() const { return m_masterSerial; }
    QList<int> ports() const { return m_ports; }

private:
    quint32 m_masterSerial;
    QList<int> m_ports;
    SlaveSearchMap m_found;
};
