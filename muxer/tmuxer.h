#pragma once

#include "device/model/device_creator.h"
#include "device/model/device_factory.h"

struct svc_list;
class tmuxer_services_action;
class tmuxer_settings;

// The connection offer of both multiplexer generations: TCP only.
class MuxerIoInfo : public DeviceIoInfo
{
public:
    static QSharedPointer<DeviceIoInfo> create() { return QSharedPointer<DeviceIoInfo>(new MuxerIoInfo); }
    TypeSet ioTypes() const override { return {QStringLiteral("tcp")}; }
};

// The 8-input ASI multiplexer, first generation. It keeps in its settings subtree the scanned
// list of each input ("scan_%i"), the output list last read or written ("out_services") and
// the base settings ("muxer_base_settings").
class tmuxer : public DeviceMixinFullT<tmuxer>
{
    Q_OBJECT
public:
    static constexpr bool kHasSerialNumber = true;
    static constexpr bool kCanBeSlave = false;
    static constexpr bool kIsMaster = false;
    static constexpr int kInputCount = 8;

    tmuxer(HardwareType type, quint32 serial, tree_node* settings);

    static const char* classTypeId() { return "muxer8asi_base"; }
    static QString classTypeName() { return display_name(); }
    static QSharedPointer<DeviceIoInfo> classIoInfo() { return MuxerIoInfo::create(); }
    QSharedPointer<FirmwareUpdater> createFirmwareUpdater() override;
    // Programme list, EPG, general settings, the base's network page, firmware.
    QList<DevicePage*> createPages(QWidget* parent) override;
    int runAction(DeviceAction* action) override;
    bool actionFinished(DeviceAction* action, bool executed) override;
    // Both generations show the same name.
    static QString display_name();

    // The input's scanned list (caller owns), or null when none is kept.
    svc_list* loadScanList(int input) const;
    // Replaces the input's list; null removes it.
    void storeScanList(int input, const svc_list* list);
    void removeScanList(int input);
    // The last output list; an empty one with versions 1/1 when none is kept. Never null.
    svc_list* loadOutputServices() const;

private:
    int readSettings(tmuxer_settings* action);
    int writeSettings(tmuxer_settings* action);
    int readServices(tmuxer_services_action* action);
    int writeServices(tmuxer_services_action* action);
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
