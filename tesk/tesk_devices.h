/*
 * Declares three Tesk device kinds, a master unit and two boards that sit behind it, with their
 * connection types and creators. Each device class passes itself to the mixin and gives its flags,
 * type id, name and connection info as static members, so they can be read without a device
 * object. The creators tie each class to its kind constant from TeskSearch.
 */
#pragma once

#include "device/model/device_creator.h"
#include "device/search/tesk_search_port.h"

namespace TeskDevices {

// Reached directly over UDP; offers its own port kind to the boards it carries.
class UnitControlBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new UnitControlBoardIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("udp")}; }
    // The boards name the same string in slaveIoTypes(); change both together.
    TypeSet masterIoTypes() const override { return {QStringLiteral("noparam_brd")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
};

// The boards behind a unit control board.
class SweepOscillatorBoardIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new SweepOscillatorBoardIoInfo); }
    // Empty, so a board offers no direct connection and names only the slave type below.
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("noparam_brd")}; }
};

class RfOutputBoardIoInfo : public SweepOscillatorBoardIoInfo
{
public:
    // Static functions are not virtual: without this one, the name would find the base create()
    // and build a base object.
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new RfOutputBoardIoInfo); }
};

class UnitControlBoard : public DeviceMixinFullT<UnitControlBoard>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    // These flags go with the connection info: the unit overrides masterIoTypes(), the boards
    // slaveIoTypes().
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;

    UnitControlBoard(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "unit-ctrl-board"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return UnitControlBoardIoInfo::create(); }
    // The unit's eight board ports.
    int slavePortCount() const override { return 8; }
};

class SweepOscillatorV63Board : public DeviceMixinFullT<SweepOscillatorV63Board>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    SweepOscillatorV63Board(HardwareType type, quint32 serial, tree_node* settings);

    // A fixed text that is not translated, unlike classTypeName().
    static const char* classTypeId() { return "sweep-osc-v63"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return SweepOscillatorBoardIoInfo::create(); }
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
};

// The unit is not offered as a master in lists made from creators; its devices still are
// masters.
class UnitControlBoardCreator : public DeviceCreatorT<UnitControlBoard, TeskSearch::kUnitControlBoard>
{
};

// Both boards use the Full creator template; the unit alone uses DeviceCreatorT.
class SweepOscillatorV63BoardCreator : public DeviceCreatorFullT<SweepOscillatorV63Board, TeskSearch::kSweepOscillatorBoard>
{
};

class RfOutputBoardCreator : public DeviceCreatorFullT<RfOutputBoard, TeskSearch::kRfOutputBoard>
{
};

}  // namespace TeskDevices
