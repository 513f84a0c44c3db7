#pragma once

#include <QByteArray>

#include "device/commands/device_command.h"

class DeviceCommandProcessor;

// Commands a master board (control board) answers for its serial ports. Ports are 8-bit
// indexes; numbers are big-endian.
namespace MasterPortCmd {
constexpr int SetParams = 702;
constexpr int SelectPort = 703;
constexpr int RebootSlave = 704;
constexpr int WriteRaw = 705;
constexpr int ReadRaw = 706;
constexpr int GetPortCount = 707;
constexpr int GetUserDataSize = 708;
constexpr int GetUserData = 709;
constexpr int SetUserData = 710;
// First byte of the 702 and 704 payloads.
constexpr char Tag = 0x4A;
// The rate travels as 24 bits.
constexpr quint32 MaxBaudrate = 0xFFFFFF;
}  // namespace MasterPortCmd

// Set a port's line: rate, a flag and a value (0 from the proxy and the menu set-up, 500 from
// the slave search probe). A rate of 2^24 or more cannot travel: the command refuses it with
// BAD_ARGUMENT when asked for its payload, before anything is sent.
class MasterSetParamsCmd : public DeviceCommand
{
public:
    MasterSetParamsCmd(quint8 port, quint32 baudrate, bool flag, quint16 value);
    QByteArray request() const override;
    bool isValid() const { return m_valid; }

private:
    QByteArray m_payload;
    bool m_valid;
};

class MasterSelectPortCmd : public DeviceCommand
{
public:
    explicit MasterSelectPortCmd(quint8 port);
    QByteArray request() const override;

private:
    quint8 m_port;
};

class MasterRebootSlaveCmd : public DeviceCommand
{
public:
    MasterRebootSlaveCmd(quint8 port, bool flag, quint16 durationMs);
    QByteArray request() const override { return m_payload; }

private:
    QByteArray m_payload;
};

class MasterWriteRawCmd : public DeviceCommand
{
public:
    MasterWriteRawCmd(quint8 port, const QByteArray& bytes);
    QByteArray request() const override { return m_payload; }

private:
    QByteArray m_payload;
};

// Reads what the master has received from a port. One object is sent again and again in a
// polling loop: reset() forgets the last reply.
class MasterReadRawCmd : public DeviceReadCommand
{
public:
    MasterReadRawCmd(quint8 port, quint16 maxCount);
    QByteArray request() const override;
    void parseReply(const QByteArray& reply) override;

    quint16 status() const { return m_status; }
    const QByteArray& data() const { return m_data; }
    void reset();

private:
    quint8 m_port;
    quint16 m_maxCount;
    quint16 m_status = 0;
    QByteArray m_data;
};

class MasterGetPortCountCmd : public DeviceReadCommand
{
public:
    MasterGetPortCountCmd();
    void parseReply(const QByteArray& reply) override;
    quint8 count() const { return m_count; }

private:
    quint8 m_count = 0;
};

class MasterGetUserDataSizeCmd : public DeviceReadCommand
{
public:
    MasterGetUserDataSizeCmd();
    void parseReply(const QByteArray& reply) override;
    quint16 size() const { return m_size; }

private:
    quint16 m_size = 0;
};

// The whole reply is the port's block (may be empty); it goes into the caller's array.
class MasterGetUserDataCmd : public DeviceReadCommand
{
public:
    MasterGetUserDataCmd(quint8 port, QByteArray* target);
    QByteArray request() const override;
    void parseReply(const QByteArray& reply) override;

private:
    quint8 m_port;
    QByteArray* m_target;
};

class MasterSetUserDataCmd : public DeviceCommand
{
public:
    MasterSetUserDataCmd(quint8 port, const QByteArray& bytes);
    QByteArray request() const override { return m_payload; }

private:
    QByteArray m_payload;
};

// The one-byte payload of the commands that name only a port.
QByteArray masterPortRequest(quint8 port);

// Sends the bytes to a slave's port through its master; link errors are thrown
// (CodeException).
void masterWriteRaw(DeviceCommandProcessor& master, quint8 port, const QByteArray& bytes);
