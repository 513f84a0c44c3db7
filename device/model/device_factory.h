#pragma once

#include <QCoreApplication>
#include <QString>

#include <initializer_list>

#include "device/model/basic_factory.h"
#include "device/model/device.h"
#include "device/model/device_creator.h"

struct tree_node;

// The process-wide registry of device creators by hardware type. Every operation holds the
// factory's recursive mutex, creator calls included. Lock order: device manager first.
class DeviceFactory : public BasicLockedFactory<Device::HardwareType, DeviceCreator>
{
    Q_DECLARE_TR_FUNCTIONS(Device)

public:
    static DeviceFactory& instance();

    // Each creator under the hardware type it carries, none as the default unless the
    // factory has none yet; a type already registered keeps its creator (the new one is
    // deleted).
    void registerCreators(std::initializer_list<DeviceCreator*> creators);

    bool isRegistered(Device::HardwareType type) const;
    DeviceCreator* creator(Device::HardwareType type) const;
    // Exact, case-sensitive.
    DeviceCreator* creatorByKey(const QString& key) const;
    QString typeKey(Device::HardwareType type) const;
    QString typeName(Device::HardwareType type) const;
    QString typeDisplayName(Device::HardwareType type) const;
    // The error of a device that reported another type than the one expected.
    QString typeMismatchText(Device::HardwareType reported, Device::HardwareType expected) const;
    QString typeNameForKey(const QString& key) const;
    QString displayNameForKey(const QString& key) const;
    Device* create(Device::HardwareType type, quint32 serial) const;
    // A device built from a "dev" node; the caller keeps the node. None with `error` set.
    Device* createFromNode(const tree_node* node, QString& error) const;

    // The text that stands for a hardware type no creator knows.
    static QString unknownTypeName();
    // The key of a hardware type without a creator ("%1": the number) as files hold it: the
    // source text (context "Device"), translated only where it is shown.
    static const char* const unregisteredTypeKey;
};
