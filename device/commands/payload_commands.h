#pragma once

// The clock, multiplexer settings and programme list, streaming data port and PID-scan commands.
// Each devCmd function packs the caller's values, runs its command (kind 3) and checks the reply
// into the caller's record: 0, or a code with its text in error. None of them throws.

#include <QByteArray>
#include <QString>

#include "device/commands/payload_command.h"
#include "device/commands/device_date_time.h"
#include "device/commands/streaming_port_config.h"

class DeviceCommandProcessor;
class LinkState;
struct tree_node;

// 19: at least 10 bytes that make a valid clock.
class GetDateTimeCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 19;
    explicit GetDateTimeCmd(MuxerDateTime& clock) : PayloadCommand(kCode), m_clock(clock) {}
    void parseReply(const QByteArray& reply) override;

private:
    MuxerDateTime& m_clock;
};

// 20: the 10-byte clock; the reply is not read.
class SetDateTimeCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 20;
    explicit SetDateTimeCmd(const MuxerDateTime& clock)
        : PayloadCommand(kCode, clock.toByteArray())
    {
    }
};

// 21: exactly the 11-byte stream form.
class GetTimeSettingsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 21;
    explicit GetTimeSettingsCmd(DeviceDateTime& clock) : PayloadCommand(kCode), m_clock(clock) {}
    void parseReply(const QByteArray& reply) override;

private:
    DeviceDateTime& m_clock;
};

// 22: the 11-byte stream form; the reply is not read.
class SetTimeSettingsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 22;
    explicit SetTimeSettingsCmd(const DeviceDateTime& clock);
};

int devCmdGetDateTime(DeviceCommandProcessor* processor, MuxerDateTime* clock, QString& error);
// An invalid clock is refused with BAD_ARGUMENT and the validator's text, nothing sent.
int devCmdSetDateTime(DeviceCommandProcessor* processor, const MuxerDateTime& clock,
                      QString& error);
int devCmdGetTimeSettings(DeviceCommandProcessor* processor, DeviceDateTime* clock,
                          QString& error);
int devCmdSetTimeSettings(DeviceCommandProcessor* processor, const DeviceDateTime& clock,
                          QString& error);

// 15: more than 2 bytes of compressed tree text, parsed into the caller's tree.
class ReadMuxerSettingsCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 15;
    ReadMuxerSettingsCmd() : PayloadCommand(kCode) {}
    ~ReadMuxerSettingsCmd() override;
    void parseReply(const QByteArray& reply) override;
    // The parsed tree, for the caller to own.
    tree_node* takeTree();

private:
    tree_node* m_tree = nullptr;
};

// 85: the compressed programme list, handed on as it came.
class ReadMuxerServicesCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 85;
    explicit ReadMuxerServicesCmd(QByteArray& reply) : PayloadCommand(kCode), m_reply(reply) {}
    void parseReply(const QByteArray& reply) override { m_reply = reply; }

private:
    QByteArray& m_reply;
};

constexpr int kCmdWriteMuxerSettings = 16;
constexpr int kCmdWriteMuxerServices = 81;

// *tree is emptied first and owned by the caller afterwards.
int devCmdReadMuxerSettings(DeviceCommandProcessor* processor, tree_node** tree, QString& error);
int devCmdWriteMuxerSettings(DeviceCommandProcessor* processor, const QByteArray& payload,
                             QString& error);
// An empty payload is refused with BAD_ARGUMENT, nothing sent.
int devCmdWriteMuxerServices(DeviceCommandProcessor* processor, const QByteArray& payload,
                             QString& error);
int devCmdReadMuxerServices(DeviceCommandProcessor* processor, QByteArray* reply,
                            QString& error);

// 23: the port number; exactly 17 bytes back.
class GetStreamingPortConfigCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 23;
    static constexpr int ReplySize = 17;
    explicit GetStreamingPortConfigCmd(uint8_t port);
    void parseReply(const QByteArray& reply) override;

    Streaming::StreamingPortConfig config;
    int linkState = 0;
};

// 24: port number, ICMP, link mode, MAC, IP and mask (17 bytes).
class SetStreamingPortConfigCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 24;
    SetStreamingPortConfigCmd(uint8_t port, const Streaming::StreamingPortConfig& config);
};

int devCmdGetStreamingPortConfig(DeviceCommandProcessor* processor, uint8_t port,
                                 Streaming::StreamingPortConfig* config, LinkState* linkState,
                                 QString& error);
// A set that fails its validity test is refused with BAD_ARGUMENT, nothing sent.
int devCmdSetStreamingPortConfig(DeviceCommandProcessor* processor, uint8_t port,
                                 const Streaming::StreamingPortConfig& config, QString& error);

// 86: input number, then the half (0 for PIDs 0-4095, 1 for 4096-8191).
constexpr int kCmdStartPidScan = 86;

// 87: a gzip member that unpacks to exactly the 512-byte bitmap of one half.
class ReadPidScanResultCmd : public PayloadCommand
{
public:
    static constexpr int kCode = 87;
    static constexpr int BitmapSize = 512;
    explicit ReadPidScanResultCmd(QByteArray& bitmap) : PayloadCommand(kCode), m_bitmap(bitmap)
    {
    }
    void parseReply(const QByteArray& reply) override;

private:
    QByteArray& m_bitmap;
};

int devCmdStartPidScan(DeviceCommandProcessor* processor, uint8_t input, bool upperHalf,
                       QString& error);
// *bitmap is emptied first.
int devCmdReadPidScanResult(DeviceCommandProcessor* processor, QByteArray* bitmap,
                            QString& error);
