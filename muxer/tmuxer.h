#pragma once

#include "device/model/device_creator.h"
#include "device/model/device_factory.h"

// The connection offer of both multiplexer generations: TCP only.
class MuxerIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new MuxerIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
};

// The 8-input ASI multiplexer, first generation.
class tmuxer : public DeviceMixinFullT<tmuxer>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;

    tmuxer(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "muxer8asi_base"; }
    static QString classTypeName() { return display_name(); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return MuxerIoInfo::create(); }
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The base's pages, then the firmware page.
    QList<DevicePage*> createPages(QWidget* parent) override;
    // Both generations show the same name.
    static QString display_name();
};

// The second generation; same name and connection, its own key.
class tmuxer_v2 : public DeviceMixinFullT<tmuxer_v2, tmuxer>
{
    Q_OBJECT
public:
    tmuxer_v2(HardwareType type, quint32 serial, tree_node* settings);
    static const char* classTypeId() { return "muxer8asi_v2"; }
};

class MuxerCreator : public DeviceCreatorT<tmuxer, 65>
{
};

class MuxerV2Creator : public DeviceCreatorT<tmuxer_v2, 66>
{
};

// Registers the multiplexer kinds; a part of the creator table.
void registerMuxerCreators(DeviceFactory& factory = DeviceFactory::instance());
