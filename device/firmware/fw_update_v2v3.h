#pragma once

// Firmware update of the boards with a V1 session: command 750 tells how the board wants to be
// updated, command 760 carries every erase, write and verify step. Protocol version 2 and 3
// differ in the step format.

#include <QByteArray>
#include <QSharedPointer>
#include <cstdint>

#include "device/commands/device_command.h"
#include "device/model/firmware_updater.h"

class Device;
class DeviceCommandProcessor;
struct FirmwareFile;

namespace FwUpdateV2 {

constexpr int kCmdGetUpdateInfo = 750;
constexpr int kCmdUpdateStep = 760;
inline constexpr CommandInfo GetUpdateInfoCmd{kCmdGetUpdateInfo, ReplyKind::ReplyAndAck, false,
                                              "firmware update description"};
inline constexpr CommandInfo UpdateStepCmd{kCmdUpdateStep, ReplyKind::ReplyAndAck, false,
                                           "firmware update step"};

// Step flags: the action in the low byte, the first and last step of an action on top.
namespace StepFlags {
constexpr uint16_t Erase = 0x0001;
constexpr uint16_t Write = 0x0002;
constexpr uint16_t Verify = 0x0008;
constexpr uint16_t V2Write = 0x0100;  // on every version-2 write step
constexpr uint16_t First = 0x4000;
constexpr uint16_t Last = 0x8000;
}  // namespace StepFlags

// The reply to 750.
struct FwUpdateInfo
{
    static constexpr int HeaderSize = 16;

    uint16_t protocolVersion = 0;
    uint16_t length = 0;
    uint16_t area = 0;
    uint16_t reserved = 0;
    uint32_t hardwareType = 0;
    uint32_t serial = 0;

    // False for fewer than 16 bytes or a length field other than the size; extra gets the rest.
    bool fromBytes(const QByteArray& reply, QByteArray* extra);
};

// Version-2 extra bytes (at least 16).
struct FwUpdateV2Layout
{
    static constexpr int Size = 16;
    uint16_t minimumBlock = 0;
    uint16_t blockSize = 0;
    uint32_t capacity = 0;
    bool fromBytes(const QByteArray& extra);
};

class FwUpdate2GetInfoCmd : public DeviceReadCommand
{
public:
    FwUpdate2GetInfoCmd() : DeviceReadCommand(GetUpdateInfoCmd) {}
    QByteArray request() const override;
    // An empty description is refused too.
    bool requiresData() const override { return true; }
    void parseReply(const QByteArray& reply) override;
    FwUpdateInfo info;
    QByteArray extra;
};

struct FwUpdateStep
{
    uint16_t area = 0;
    uint16_t flags = 0;
    uint32_t param = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

// guard, step, 24 + n, data, CRC-32/MPEG-2 of everything after the guard.
class FwUpdate2DoStepBase : public DeviceReadCommand
{
public:
    FwUpdate2DoStepBase(const FwUpdateStep& step, const QByteArray& data)
        : DeviceReadCommand(UpdateStepCmd), step(step), data(data)
    {
    }
    QByteArray request() const override;
    FwUpdateStep step;
    QByteArray data;
};

// Erase and write steps; their reply is not read.
class FwUpdate2WriteActionCmd : public FwUpdate2DoStepBase
{
public:
    using FwUpdate2DoStepBase::FwUpdate2DoStepBase;
};

// A verify step: a reply carries the board's running checksum (u32).
class FwUpdate2VerifyActionCmd : public FwUpdate2DoStepBase
{
public:
    FwUpdate2VerifyActionCmd(const FwUpdateStep& step, bool mustAnswer)
        : FwUpdate2DoStepBase(step, {}), m_mustAnswer(mustAnswer)
    {
    }
    bool requiresData() const override { return m_mustAnswer; }
    void parseReply(const QByteArray& reply) override;
    bool answered = false;
    uint32_t checksum = 0;

private:
    bool m_mustAnswer;
};

class V2FirmwareUpdater : public FirmwareUpdater
{
    Q_OBJECT
public:
    // The board's restart after the update.
    static constexpr int RestartDelayMs = 10000;

    ProgressLayout progressLayout() const override { return {3, 0, false}; }
    // The whole procedure; throws CodeException.
    void update(const FirmwareFile& file) override;

protected:
    explicit V2FirmwareUpdater(Device* device) : m_device(device) {}
    virtual QSharedPointer<DeviceCommandProcessor> openProtocol();
    virtual bool tryUpdate(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                           const QByteArray& extra, const FirmwareFile& file);
    void runSteps(DeviceCommandProcessor* protocol, const FwUpdateInfo& info,
                  const FwUpdateV2Layout& layout, const FirmwareFile& file);

    Device* m_device;
};

}  // namespace FwUpdateV2

namespace FwUpdateV3 {

// Version-3 extra bytes (at least 10).
struct FwUpdateV3Layout
{
    static constexpr int Size = 10;
    static constexpr int UnitSize = 16;
    uint16_t capacityUnits = 0;
    uint16_t blockUnits = 0;
    uint16_t eraseSteps = 0;
    bool fromBytes(const QByteArray& extra);
};

struct FwUpdate3Step
{
    uint16_t area = 0;
    uint16_t flags = 0;
    uint16_t index = 0;
};

// guard, step, data, CRC-32/MPEG-2 of everything after the guard. The status is the result.
class FwUpdate3DoStepBase : public DeviceCommand
{
public:
    FwUpdate3DoStepBase(const FwUpdate3Step& step, const QByteArray& data = {})
        : DeviceCommand(FwUpdateV2::UpdateStepCmd), step(step), data(data)
    {
    }
    QByteArray request() const override;
    FwUpdate3Step step;
    QByteArray data;
};

class FwUpdate3EraseStepCmd : public FwUpdate3DoStepBase
{
public:
    using FwUpdate3DoStepBase::FwUpdate3DoStepBase;
};

class FwUpdate3WriteStepCmd : public FwUpdate3DoStepBase
{
public:
    using FwUpdate3DoStepBase::FwUpdate3DoStepBase;
};

class FwUpdate3VerifyCmd : public FwUpdate3DoStepBase
{
public:
    using FwUpdate3DoStepBase::FwUpdate3DoStepBase;
};

// Version 3, falling back to version 2 for boards that report it.
class V3FirmwareUpdater : public FwUpdateV2::V2FirmwareUpdater
{
    Q_OBJECT
public:
    explicit V3FirmwareUpdater(Device* device) : V2FirmwareUpdater(device) {}

protected:
    bool tryUpdate(DeviceCommandProcessor* protocol, const FwUpdateV2::FwUpdateInfo& info,
                   const QByteArray& extra, const FirmwareFile& file) override;
    void runSteps(DeviceCommandProcessor* protocol, const FwUpdateV2::FwUpdateInfo& info,
                  const FwUpdateV3Layout& layout, const FirmwareFile& file);
};

}  // namespace FwUpdateV3
