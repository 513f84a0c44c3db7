#pragma once

#include "device/commands/hardware_types.h"
#include "device/firmware/fw_update_v2v3.h"
#include "device/model/device_creator.h"

namespace Control {

// TCP directly; offers "rs232_brd" on its ports.
class ControlBoardIoInfo : public DeviceIoInfo
{
public:
    // One instance for every board and creator.
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new ControlBoardIoInfo);
        return shared;
    }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
    TypeSet masterIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
};

// Takes images of either control board; the board's own identification decides the rest.
class ControlBoardUpdater : public FwUpdateV3::V3FirmwareUpdater
{
    Q_OBJECT
public:
    explicit ControlBoardUpdater(Device* device) : V3FirmwareUpdater(device) {}
    void update(const FirmwareFile& file) override;
};

// The 6-port control board: serial access to the boards behind it.
class ControlBoard : public DeviceMixinFullT<ControlBoard>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;

    ControlBoard(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "control_brd"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return ControlBoardIoInfo::create(); }
    int slavePortCount() const override { return 6; }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The network, master configuration and firmware pages.
    QList<DevicePage*> createPages(QWidget* parent) override;
    // Reading and writing the master configuration and the search behind the ports.
    int runAction(DeviceAction* action) override;
    // A written configuration becomes the board's slave devices.
    bool actionFinished(DeviceAction* action, bool executed) override;
};

class ControlBoard16 : public DeviceMixinFullT<ControlBoard16, ControlBoard>
{
    Q_OBJECT
public:
    ControlBoard16(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "control_brd16"; }
    static QString classTypeName();
    int slavePortCount() const override { return 16; }
};

class ControlBoardCreator : public DeviceCreatorT<ControlBoard, HardwareTypes::ControlBoard>
{
public:
    bool canBeMaster() const override { return true; }
};

class ControlBoard16Creator : public DeviceCreatorT<ControlBoard16, HardwareTypes::ControlBoard16>
{
public:
    bool canBeMaster() const override { return true; }
};

}  // namespace Control
