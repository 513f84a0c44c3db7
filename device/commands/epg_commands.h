#pragma once

// The EPG module of the multiplexer and the streamer: properties, image blocks, runtime
// parameters and the PIDs it uses.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "device/commands/payload_command.h"
#include "device/commands/epg_params.h"

class DeviceCommandProcessor;

// 500: at least 44 bytes, eleven words that must make valid properties.
class GetEpgInfoCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 500;
    static constexpr int ReplySize = Epg::tepg_device_info::WordCount * 4;
    GetEpgInfoCmd() : PayloadCommand(kCode) {}
    void parseReply(const QByteArray& reply) override;
    Epg::tepg_device_info info;
};

// 501: offset, last-block flag, length, then the block.
class LoadEpgTableBlockCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 501;
    static constexpr uint32_t MaxBlock = 0x8000;
    LoadEpgTableBlockCmd(uint32_t offset, const void* data, uint32_t length, bool last);
};

// 504: the compressed "epg_runned_params" tree.
class ReadEpgSettingsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 504;
    explicit ReadEpgSettingsCmd(epg_runned_params& params)
        : PayloadCommand(kCode), m_params(params)
    {
    }
    void parseReply(const QByteArray& reply) override;

private:
    epg_runned_params& m_params;
};

// 507: a gzip member of the 8192-byte PID bitmap.
class ReadEpgPidsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 507;
    static constexpr int BitmapSize = 8192;
    explicit ReadEpgPidsCmd(QList<uint16_t>& pids) : PayloadCommand(kCode), m_pids(pids) {}
    void parseReply(const QByteArray& reply) override;

private:
    QList<uint16_t>& m_pids;
};

constexpr int kCmdWriteEpgSettings = 503;
constexpr int kCmdCommitEpgTable = 505;
constexpr int kCmdRestartEpg = 506;
// Largest compressed runtime-parameter payload either way.
constexpr int kMaxEpgSettingsPayload = 4090;
// Largest tree text a runtime-parameter reply may unpack to: far above the node's real size of
// about 150 bytes, far below what a hostile member could ask for.
constexpr uint32_t kMaxEpgSettingsText = 64 * 1024;

// The record is cleared first and again when the reply is refused.
int devCmdGetEpgInfo(DeviceCommandProcessor* processor, Epg::tepg_device_info* info,
                     QString& error);
// A null block or a length outside 1..32768 is refused with BAD_ARGUMENT.
int devCmdLoadEpgTableBlock(DeviceCommandProcessor* processor, uint32_t offset,
                            const void* data, uint32_t length, bool last, QString& error);
int devCmdWriteEpgSettings(DeviceCommandProcessor* processor, const epg_runned_params& params,
                           QString& error);
// The record holds the defaults unless a good reply replaced them.
int devCmdReadEpgSettings(DeviceCommandProcessor* processor, epg_runned_params* params,
                          QString& error);
int devCmdCommitEpgTable(DeviceCommandProcessor* processor, QString& error);
int devCmdRestartEpg(DeviceCommandProcessor* processor, QString& error);
// The list is emptied first; the PIDs follow in ascending order.
int devCmdReadEpgPids(DeviceCommandProcessor* processor, QList<uint16_t>* pids,
                      QString& error);
