#pragma once

// Reserved working memory, flash and restart: the commands through which firmware updates,
// diagnostic reports and flash archives pass. Every request begins with the guard word.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "device/commands/payload_command.h"
#include "device/commands/device_flash_info.h"

class DeviceCommandProcessor;

// The word in front of every request of these commands, without which the device refuses them.
// Its value is the devices' own; this one is the program's choice, and the simulator
// (tests/devsim/flash.py, FLASH_GUARD) must use the same.
constexpr uint32_t kFlashCommandGuard = 0x5AA5C33Cu;

enum FlashCommandCode : int {
    kCmdAllocateMemory = 180,
    kCmdWriteMemoryBlock = 181,
    kCmdReadMemoryBlock = 182,
    kCmdMemoryChecksum = 183,
    kCmdCommand190 = 190,
    kCmdReboot = 191,
    kCmdGetFlashInfo = 200,
    kCmdCopyFlashToMemory = 201,
    kCmdWriteFlash = 202,
    kCmdReadFlash = 203,
    kCmdCommand205 = 205,
    kCmdFlashRangeChecksum = 206,
    kCmdFlashAccessOn = 207,
    kCmdFlashAccessOff = 208,
    kCmdFlashChecksum = 209,
};

// A guarded command: the guard word, then the u32 fields (and data) it is given.
class FlashCommand : public PayloadCommand
{
public:
    FlashCommand(int code, std::initializer_list<uint32_t> fields, ReplyKind kind = ReplyKind::ReplyAndAck);
    void appendData(const QByteArray& data) { m_payload.append(data); }
};

// 180, 183, 206, 209: a reply of at least one u32 (UNSPECIFIED when shorter).
class FlashWordCommand : public FlashCommand
{
public:
    using FlashCommand::FlashCommand;
    void parseReply(const QByteArray& reply) override;
    uint32_t word = 0;
};

// 182 and 203: exactly `length` bytes back, else the given code and text.
class FlashReadCommand : public FlashCommand
{
public:
    FlashReadCommand(int code, uint32_t offset, uint32_t length, int badCode,
                     const QString& badText);
    void parseReply(const QByteArray& reply) override;
    QByteArray data;

private:
    uint32_t m_length;
    int m_badCode;
    QString m_badText;
};

// 200: exactly 212 bytes that make a valid record, else UNSPECIFIED.
class GetFlashInfoCmd : public FlashCommand
{
public:
    GetFlashInfoCmd() : FlashCommand(kCmdGetFlashInfo, {}) {}
    void parseReply(const QByteArray& reply) override;
    DeviceFlashInfo info;
};

int devCmdAllocateMemory(DeviceCommandProcessor* processor, uint32_t size, QString& error,
                         uint32_t* result = nullptr);
int devCmdWriteMemoryBlock(DeviceCommandProcessor* processor, uint32_t offset,
                           const QByteArray& data, QString& error);
int devCmdReadMemoryBlock(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                          QByteArray* reply, QString& error);
int devCmdMemoryChecksum(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                         uint32_t* checksum, QString& error);
int devCmdCommand190(DeviceCommandProcessor* processor, QString& error);
// Kind 2: a "pending" acknowledgement already ends it.
int devCmdReboot(DeviceCommandProcessor* processor, QString& error);
int devCmdGetFlashInfo(DeviceCommandProcessor* processor, DeviceFlashInfo* info,
                       QString& error);
int devCmdCopyFlashToMemory(DeviceCommandProcessor* processor, uint32_t firstOffset,
                            uint32_t secondOffset, uint32_t length, QString& error);
int devCmdWriteFlash(DeviceCommandProcessor* processor, uint32_t checksum,
                     uint32_t flashOffset, uint32_t memoryOffset, uint32_t length, bool flag,
                     QString& error);
int devCmdReadFlash(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                    QByteArray* reply, QString& error);
int devCmdCommand205(DeviceCommandProcessor* processor, QString& error);
int devCmdFlashRangeChecksum(DeviceCommandProcessor* processor, uint32_t offset,
                             uint32_t length, uint32_t* checksum, QString& error);
// 207 when on, 208 when off.
int devCmdFlashAccess(DeviceCommandProcessor* processor, bool on, QString& error);
// Continues the CRC-32/MPEG-2 in *running over the range (start a range with 0xFFFFFFFF).
int devCmdFlashChecksum(DeviceCommandProcessor* processor, uint32_t offset, uint32_t length,
                        uint32_t* running, QString& error);
