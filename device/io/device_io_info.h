#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QString>

#include "device/io/io_param_map.h"

// How a device kind can be connected: directly, as a master offering ports, or as a slave.
// Made per request, shared by pointer; no state beyond what the kind fixes.
class DeviceIoInfo
{
public:
    using TypeSet = QSet<QString>;

    virtual ~DeviceIoInfo() = default;
    // Connection types by which a device of the kind is reached directly.
    virtual TypeSet ioTypes() const = 0;
    // Connection types that a master of this kind offers to the slaves on its ports.
    virtual TypeSet masterIoTypes() const { return {}; }
    // Connection types by which a device of this kind is reached behind a master.
    virtual TypeSet slaveIoTypes() const { return {}; }
    // Preset parameters for a direct connection of that type.
    virtual IoParamMap defaultIoParams(const QString& type) const;
    // Preset parameters for a type offered to slaves.
    virtual IoParamMap defaultMasterIoParams(const QString& type) const;
    // Preset parameters to reach a slave of this kind on that master port.
    virtual IoParamMap defaultSlaveIoParams(const QString& type, int port) const;

    // Other names the device subsystems use for the same questions.
    IoParamMap ioParamSet(const QString& type) const { return defaultIoParams(type); }
    IoParamMap defaultIoParams(const QString& type, int port) const
    {
        return defaultSlaveIoParams(type, port);
    }
};

using DeviceIoInfoPtr = QSharedPointer<DeviceIoInfo>;

// The connection offer of a kind nobody registered: only the connection it has now.
class UnknownDeviceIoInfo : public DeviceIoInfo
{
public:
    explicit UnknownDeviceIoInfo(const QString& description) : m_description(description) {}
    TypeSet ioTypes() const override { return {m_description}; }

private:
    QString m_description;
};
