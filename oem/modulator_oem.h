#pragma once

#include "device/model/device_creator.h"

class TextMenuStringSource;

namespace ModulatorOem {

class ModulatorDvbInfo;

// The base of the modulator boards: each answers its capability table and its menu texts.
class ModulatorDeviceBase : public Device
{
    Q_OBJECT
public:
    using Device::Device;
    virtual QSharedPointer<ModulatorDvbInfo> createInfo() const = 0;
    virtual QSharedPointer<TextMenuStringSource> createStringSource() const = 0;
};

// The text-menu modulator boards: reached only behind a control board.
class ModulatorIoInfo : public DeviceIoInfo
{
public:
    // One instance for every board and creator.
    static QSharedPointer<DeviceIoInfo> create()
    {
        static const QSharedPointer<DeviceIoInfo> shared(new ModulatorIoInfo);
        return shared;
    }
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

// The tagged-protocol modulator: a local serial line too.
class ModulatorDvbS2IoInfo : public ModulatorIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new ModulatorDvbS2IoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("rs232")}; }
    IoParamMap defaultIoParams(const QString& type) const override;
};

// Boards without a serial number of their own: found through their master's text menu.
class ModulatorDvbSBoardOEM : public DeviceMixinFullT<ModulatorDvbSBoardOEM, ModulatorDeviceBase>
{
    Q_OBJECT
public:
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
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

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

class ModulatorDvbS2 : public DeviceMixinFullT<ModulatorDvbS2>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    ModulatorDvbS2(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "modulator-dvb-s2"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return ModulatorDvbS2IoInfo::create(); }
};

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

class ModulatorDvbS2Creator : public DeviceCreatorT<ModulatorDvbS2, 897>
{
public:
    bool canBeSlave() const override { return true; }
};

}  // namespace ModulatorOem
