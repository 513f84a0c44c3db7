#pragma once

#include "device/model/device_creator.h"
#include "device/search/tesk_search_port.h"

class ControlPortConfig;

namespace Tesk {
class RfOutputBoardAction;
class SweepOscillatorBoardAction;
}  // namespace Tesk

namespace TeskDevices {

// Key under which the unit's port configuration page is made (DevicePageMakers).
inline constexpr char kMasterConfigPageKey[] = "tesk_master_config_page";
// The unit's fixed UDP port.
constexpr quint16 kUnitUdpPort = 31144;

// Reached directly over UDP; offers its own port kind to the boards it carries.
class UnitControlBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new UnitControlBoardIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
    TypeSet masterIoTypes() const override { return {QStringLiteral("noparam_brd")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
};

// The boards behind a unit control board.
class SweepOscillatorBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new SweepOscillatorBoardIoInfo); }
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("noparam_brd")}; }
};

class RfOutputBoardIoInfo : public SweepOscillatorBoardIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new RfOutputBoardIoInfo); }
};

class UnitControlBoard : public DeviceMixinFullT<UnitControlBoard>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;

    UnitControlBoard(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "unit-ctrl-board"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return UnitControlBoardIoInfo::create(); }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // The unit has no alias of its own.
    int maxAliasLength() const override { return 0; }
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    int applyNetworkChange(DeviceCommandProcessor* processor, bool applicationMode,
                           QString& error) override;
    // The unit's eight board ports.
    int slavePortCount() const override { return 8; }

    // Both run their worker under a progress dialog over the main window.
    int readNetworkSettings(ControlPortConfig* config);
    int writeNetworkSettings(ControlPortConfig& config);
};

class SweepOscillatorV63Board : public DeviceMixinFullT<SweepOscillatorV63Board>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    SweepOscillatorV63Board(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "sweep-osc-v63"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return SweepOscillatorBoardIoInfo::create(); }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // In pages/, beside the page.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;

    // Through the unit the board sits on.
    int readSettings(Tesk::SweepOscillatorBoardAction* action);
    int writeSettings(Tesk::SweepOscillatorBoardAction* action);
};

class RfOutputBoard : public DeviceMixinFullT<RfOutputBoard>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    RfOutputBoard(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "rf-out-v63"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return RfOutputBoardIoInfo::create(); }

    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // In pages/, beside the page.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    // The board has no network settings of its own.
    int applyNetworkChange(DeviceCommandProcessor*, bool, QString&) override { return 0; }

    int readSettings(Tesk::RfOutputBoardAction* action);
    int writeSettings(Tesk::RfOutputBoardAction* action);
};

// The unit is not offered as a master in lists made from creators; its devices still are
// masters.
class UnitControlBoardCreator : public DeviceCreatorT<UnitControlBoard, TeskSearch::kUnitControlBoard>
{
};

class SweepOscillatorV63BoardCreator : public DeviceCreatorFullT<SweepOscillatorV63Board, TeskSearch::kSweepOscillatorBoard>
{
};

class RfOutputBoardCreator : public DeviceCreatorFullT<RfOutputBoard, TeskSearch::kRfOutputBoard>
{
};

}  // namespace TeskDevices
