#pragma once

#include <QSharedPointer>
#include <QString>

#include "device/model/device.h"
#include "device/io/device_io_info.h"

struct tree_node;

// Names a device kind and makes its devices. Stateless; usable from any thread.
class DeviceCreator
{
public:
    virtual ~DeviceCreator() = default;
    virtual Device::HardwareType hardwareType() const = 0;
    // The type key stored in device nodes.
    virtual const char* typeId() const = 0;
    // The kind's display name, translated in the context Device.
    virtual QString typeName() const = 0;
    virtual QSharedPointer<DeviceIoInfo> ioInfo() const = 0;
    // These describe the kind for lists made before a device exists.
    virtual bool hasSerialNumber() const { return true; }
    virtual bool canBeSlave() const { return false; }
    virtual bool canBeMaster() const { return false; }
    // A device built from a copy of `node` and loaded from it; none with `error` set.
    virtual Device* createFromNode(quint32 serial, const tree_node* node, QString& error) const;
    // A new device of the kind; `settings` (may be none) becomes the device's.
    virtual Device* create(quint32 serial, tree_node* settings) const = 0;

    bool hasOwnSerial() const { return hasSerialNumber(); }
};

// Type, key, name and connection offer come from the device class:
//   static const char* classTypeId();
//   static QString classTypeName();
//   static QSharedPointer<DeviceIoInfo> classIoInfo();
// Flags are the creator defaults; a kind's creator overrides those that differ.
template <class D, Device::HardwareType T>
class DeviceCreatorT : public DeviceCreator
{
public:
    Device::HardwareType hardwareType() const override { return T; }
    const char* typeId() const override { return D::classTypeId(); }
    QString typeName() const override { return D::classTypeName(); }
    QSharedPointer<DeviceIoInfo> ioInfo() const override { return D::classIoInfo(); }
    Device* create(quint32 serial, tree_node* settings) const override
    {
        return new D(T, serial, settings);
    }
};

// A creator whose flags are the device class's own (static constexpr bool kHasSerialNumber,
// kCanBeSlave, kIsMaster).
template <class D, Device::HardwareType T>
class DeviceCreatorFullT : public DeviceCreatorT<D, T>
{
public:
    bool hasSerialNumber() const override { return D::kHasSerialNumber; }
    bool canBeSlave() const override { return D::kCanBeSlave; }
    bool canBeMaster() const override { return D::kIsMaster; }
};

// Between Device (or a Device subclass) and a device class D: the kind's identity, connection
// offer and flags come from D's statics, so that creators can use them without a device.
template <class D, class Base = Device>
class DeviceMixinFullT : public Base
{
public:
    using Base::Base;
    bool hasSerialNumber() const override { return D::kHasSerialNumber; }
    bool canBeSlave() const override { return D::kCanBeSlave; }
    bool isMaster() const override { return D::kIsMaster; }
    QSharedPointer<DeviceIoInfo> createIoInfo() const override { return D::classIoInfo(); }
    const char* typeId() const override { return D::classTypeId(); }
    QString typeName() const override { return D::classTypeName(); }
};
