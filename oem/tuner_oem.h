/*
 * Describes two tuner boards to the device framework, the single one built on the dual one. Each
 * board class states its type id and capabilities as static members and names itself as the first
 * argument of its mixin. A creator per board repeats two of the flags as virtual functions, so the
 * two places have to change together. Both boards share one port description, which lists no port
 * types of its own and a single slave type.
 */
#pragma once

#include "device/model/device_creator.h"
#include "oem/tuner/tuner_board.h"

namespace TunerOem {

// Reached only behind a control board.
class TunerIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new TunerIoInfo); }
    TypeSet ioTypes() const override { return {}; }
    TypeSet slaveIoTypes() const override { return {QStringLiteral("rs232_brd")}; }
    IoParamMap defaultSlaveIoParams(const QString& type, int port) const override;
};

class TunerS2DualBoardOem : public DeviceMixinFullT<TunerS2DualBoardOem, TunerS2OemBase>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = false;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    TunerS2DualBoardOem(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "tuner-oem"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return TunerIoInfo::create(); }
    QSharedPointer<TunerS2Info> createInfo() const override;
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

// Everything but its kind, texts and capabilities is the dual board's.
class TunerS2SingleBoardOem : public DeviceMixinFullT<TunerS2SingleBoardOem, TunerS2DualBoardOem>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = false;
    static constexpr bool kCanBeSlave = true;
    static constexpr bool kIsMaster = false;

    TunerS2SingleBoardOem(HardwareType type, quint32 serial, tree_node* settings);

    // Statics are not virtual, so the single board declares its own set: a lookup through this
    // class finds these before the inherited ones.
    static const char* classTypeId() { return "tuner-oem-1ch"; }
    static QString classTypeName();
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return TunerIoInfo::create(); }
    QSharedPointer<TunerS2Info> createInfo() const override;
    QSharedPointer<TextMenuStringSource> createStringSource() const override;
};

// The overrides give the same answers as kHasSerialNumber and kCanBeSlave, but through a creator,
// before a board object exists.
class TunerS2DualBoardCreator : public DeviceCreatorT<TunerS2DualBoardOem, 641>
{
public:
    bool hasSerialNumber() const override { return false; }
    bool canBeSlave() const override { return true; }
};

class TunerS2SingleBoardCreator : public DeviceCreatorT<TunerS2SingleBoardOem, 961>
{
public:
    bool hasSerialNumber() const override { return false; }
    bool canBeSlave() const override { return true; }
};

}  // namespace TunerOem
