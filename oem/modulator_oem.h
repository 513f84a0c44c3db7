/*
 * Declares the modulator boards as device classes, along with the descriptions of how they are
 * connected and the creators that tie each class to a hardware type number. Two of the boards are
 * driven through a text menu and offer no local connection, so they share one connection
 * description; the third speaks the tagged protocol and adds a local serial line. Each board class
 * supplies its traits as static members for the mixin and overrides the same hooks: updater,
 * pages, running an action and finishing it. The info and string source hooks tell the shared base
 * and the action code what a particular board can do and how its menu is worded.
 */
#pragma once

#include "device/firmware/fw_update_v2v3.h"
#include "device/model/device_creator.h"
#include "oem/modulation/modulator_device_base.h"

namespace ModulatorOem {

// The text-menu modulator boards: reached only behind a control board.
class ModulatorIoInfo : public DeviceIoInfo
{
public:
    // One instance for every board and creator.
    static QSharedPointer<DeviceIoInfo> create()
    {
        // Initialised on the first call, which the language makes safe across threads. The static
        // pointer keeps its own reference, so the object outlives the boards that borrow it.
        static const QSharedPointer<DeviceIoInfo> shared(new ModulatorIoInfo);
        return shared;
    }
    // The empty set means no direct connection is offered; the slave types below are the only way
    // in.
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

// The tagged-protocol modulator: a local serial line too.
class ModulatorDvbS2IoInfo : public ModulatorIoInfo
{
public:
    // Hides the base's create() instead of overriding it, since static functions are not virtual.
    // A board must therefore name this class in classIoInfo(); calling ModulatorIoInfo::create()
    // would lose the local line. Each call makes a new object.
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new ModulatorDvbS2IoInfo); }
    // Only the local types are replaced. The slave types and their defaults are inherited, so the
    // board still works behind a control board.
    TypeSet ioTypes() const override { return {QStringLiteral("rs232")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
};

// Boards without a serial number of their own: found through their master's text menu.
class ModulatorDvbSBoardOEM : public DeviceMixinFullT<ModulatorDvbSBoardOEM, ModulatorDeviceBase>
{
    Q_OBJECT
public:
    // The creator of this board gives the same answers through its virtual methods, so a change
    // here needs the matching change there.
    static constexpr bool kHasSerialNumber = false;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    ModulatorDvbSBoardOEM(HardwareType type, quint32 serial, tree_node* settings);
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;

    static const char* classTypeId() { return "modulator-dvb-s-oem"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return ModulatorIoInfo::create(); }
    QSharedPointer<ModulatorDvbInfo> createInfo() const override;
    // Supplies the menu wording for a read, and for a write whose action brings no strings of its
    // own.
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

// Follows the same pattern as ModulatorDvbSBoardOEM and shares its connection description; what
// differs is the info, the menu strings, the second page and the menu walks.
class ModulatorDvbSModBoardOEM : public DeviceMixinFullT<ModulatorDvbSModBoardOEM, ModulatorDeviceBase>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = false;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    ModulatorDvbSModBoardOEM(HardwareType type, quint32 serial, tree_node* settings);
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;

    static const char* classTypeId() { return "modulator-dvb-s-mod-oem"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return ModulatorIoInfo::create(); }
    QSharedPointer<ModulatorDvbInfo> createInfo() const override;
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

// Takes the board's own images only.
class ModulatorDvbS2Updater : public FwUpdateV3::V3FirmwareUpdater
{
    Q_OBJECT
public:
    explicit ModulatorDvbS2Updater(Device* device) : V3FirmwareUpdater(device) {}
    // Compares the image's hardware type before handing over to the inherited update, so a foreign
    // image is refused before the transfer begins.
    void update(const FirmwareFile& file) override;
};

// The DVB-S/S2/T board set through its tagged groups, on a serial line or behind a control
// board; its settings are "mod-params" and "hf_out_params2".
class ModulatorDvbS2 : public DeviceMixinFullT<ModulatorDvbS2, ModulatorDeviceBase>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    ModulatorDvbS2(HardwareType type, quint32 serial, tree_node* settings);
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    QList<DevicePage*> createPages(QWidget* parent) override;
    // Offers the action to the common device code first and then to the tagged-group workers, not
    // to the text-menu walks.
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;

    static const char* classTypeId() { return "modulator-dvb-s2"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return ModulatorDvbS2IoInfo::create(); }
    QSharedPointer<ModulatorDvbInfo> createInfo() const override;
    // The text-menu board's texts; nothing of this board reads them.
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

// The template number is the hardware type this board is registered under, so it must differ from
// those of the other creators.
class ModulatorDvbSBoardCreator : public DeviceCreatorT<ModulatorDvbSBoardOEM, 577>
{
public:
    bool hasSerialNumber() const override { return false; }
    bool canBeSlave() const override { return true; }
};

class ModulatorDvbSModBoardCreator : public DeviceCreatorT<ModulatorDvbSModBoardOEM, 769>
{
public:
    bool hasSerialNumber() const override { return false; }
    bool canBeSlave() const override { return true; }
};

// ModulatorDvbS2Updater asks this creator for the hardware type it compares images with, so
// whatever changes that answer also changes which firmware the board accepts.
class ModulatorDvbS2Creator : public DeviceCreatorT<ModulatorDvbS2, 897>
{
public:
    bool canBeSlave() const override { return true; }
};

}  // namespace ModulatorOem
