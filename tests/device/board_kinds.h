/*
 * Defines small device classes on top of DeviceMixinFullT and registers them with the
 * DeviceFactory under fixed type numbers. Each class states its abilities as static constants and
 * its connection types through a DeviceIoInfo object. The control board offers "rs232_brd" as a
 * master and the other boards accept it as slaves, so this name has to be the same on both sides.
 * registerKinds() must run before a test asks the factory for one of these types.
 */
#pragma once

// Device kinds for the tests of slave records, text menus and the slave search: a control
// board (master with 6 ports), two text-menu boards without serial numbers (a tuner and a
// modulator, reached by "rs232_brd" at 115200) and a framed board with a serial number.

#include "device/model/device.h"
#include "device/model/device_creator.h"
#include "device/model/device_factory.h"
#include "device/io/serial_io.h"

namespace TestBoards {

// The same number as kMasterType in menu_sim.h, so the type reported by the simulated control
// board is the one registered for Control.
constexpr int kControlType = 385;
constexpr int kTunerType = 641;
constexpr int kSingleTunerType = 961;
constexpr int kModulatorType = 577;
constexpr int kModulatorModType = 769;
constexpr int kFramedType = 897;

class ControlIoInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
    TypeSet masterIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
};

// ioTypes() is empty: these boards offer no direct connection and are reached only as slaves of a
// master.
class MenuBoardIoInfo : public DeviceIoInfo
{
public:
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override
    {
        return boardSlaveSerialParams(type, port);
    }
};

class Control : public DeviceMixinFullT<Control>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = true;
    using DeviceMixinFullT<Control>::DeviceMixinFullT;
    static const char* classTypeId() { return "control_brd"; }
    static QString classTypeName() { return QStringLiteral("Control"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new ControlIoInfo);
    }
    // Callers count the ports from 0, so the valid ones are 0 to 5.
    int slavePortCount() const override { return 6; }
};

// One template serves four board kinds. The static functions have no object to read a key or name
// from, so both are template arguments, and each pair makes a type of its own.
template <const char* Key, const char* Name>
class MenuBoard : public DeviceMixinFullT<MenuBoard<Key, Name>>
{
public:
    static constexpr bool kHasSerialNumber = false;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<MenuBoard<Key, Name>>::DeviceMixinFullT;
    static const char* classTypeId() { return Key; }
    static QString classTypeName() { return QString::fromUtf8(Name); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new MenuBoardIoInfo);
    }
};

// A string literal cannot be a template argument, so the texts are named arrays. Being inline,
// each has one address in the whole program, and the same MenuBoard type results in every source
// file that includes this header.
inline constexpr char kTunerKey[] = "tuner-oem";
inline constexpr char kTunerName[] = "Tuner <dual>";
inline constexpr char kSingleKey[] = "tuner-oem-1ch";
inline constexpr char kSingleName[] = "Tuner single";
inline constexpr char kModKey[] = "modulator-dvb-s-oem";
inline constexpr char kModName[] = "Modulator S";
inline constexpr char kModModKey[] = "modulator-dvb-s-mod-oem";
inline constexpr char kModModName[] = "Modulator S/S2";

// Shares the connection types of the menu boards but has a serial number.
class Framed : public DeviceMixinFullT<Framed>
{
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;
    using DeviceMixinFullT<Framed>::DeviceMixinFullT;
    static const char* classTypeId() { return "modulator-dvb-s2"; }
    static QString classTypeName() { return QStringLiteral("Framed"); }
    static QSharedPointer<DeviceIoInfo> classIoInfo()
    {
        return QSharedPointer<DeviceIoInfo>(new MenuBoardIoInfo);
    }
};

// Registers the kinds once per process.
inline void registerKinds()
{
    DeviceFactory& f = DeviceFactory::instance();
    // The type number is given twice, as the factory key and as the template argument of the
    // creator. Both must be the same constant, here and in the calls below.
    f.registerCreator(kControlType, new DeviceCreatorFullT<Control, kControlType>, false);
    f.registerCreator(kTunerType,
                      new DeviceCreatorFullT<MenuBoard<kTunerKey, kTunerName>, kTunerType>, false);
    f.registerCreator(kSingleTunerType,
                      new DeviceCreatorFullT<MenuBoard<kSingleKey, kSingleName>, kSingleTunerType>,
                      false);
    f.registerCreator(kModulatorType,
                      new DeviceCreatorFullT<MenuBoard<kModKey, kModName>, kModulatorType>, false);
    f.registerCreator(kModulatorModType,
                      new DeviceCreatorFullT<MenuBoard<kModModKey, kModModName>, kModulatorModType>,
                      false);
    f.registerCreator(kFramedType, new DeviceCreatorFullT<Framed, kFramedType>, false);
}

}  // namespace TestBoards
