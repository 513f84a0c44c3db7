#pragma once

#include "device/commands/device_command_processor.h"
#include "device/commands/device_info.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/packet_codec.h"
#include "device/io/io_param_map.h"

class DeviceIo;

// Waits of a command: the answer deadline, and the longer one after a "pending" status.
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kPendingTimeoutMs = 10000;
// Largest command payload plus 4 until the device tells its own.
constexpr int kDefaultMaxPacketSize = 384;

// Status words of a V1 reply.
constexpr uint32_t kStatusOk = 0;
constexpr uint32_t kStatusPending = 0xFFFFFFFFu;


class DeviceProtocolBase : public DeviceCommandProcessor
{
    Q_OBJECT
public:
    using DeviceCommandProcessor::DeviceCommandProcessor;
    // A capability that the V1 protocol has; nothing depends on it yet.
    virtual bool isCapable() const = 0;
    // Largest command payload plus 4.
    virtual int maxPacketSize() const = 0;
};

// Command execution over a session-based protocol: checks, the wait for the reply as the
// command kind asks, pending status and deadlines. Subclasses pack and match the packets.
class DeviceProtocol : public DeviceProtocolBase
{
    Q_OBJECT
public:
    explicit DeviceProtocol(QSharedPointer<DeviceIo> transport, QObject* parent = nullptr);
    ~DeviceProtocol() override;

    int execute(int code, const QByteArray& payload, ReplyKind kind, QByteArray& reply,
                QString& error) override;
    using DeviceCommandProcessor::execute;
    int open(bool requireApplication, QString& error) override;
    void close(bool sendClose) override;
    bool isOpen() const override { return m_sessionOpen; }
    bool isApplicationOpen() const override { return m_sessionOpen && m_applicationMode; }

    QSharedPointer<DeviceIo> transport() const { return m_transport; }

    // Cuts the answer and pending waits of the following commands to at most ms (what is left
    // of a caller's own wait, for a transport that reads through commands); -1 lifts the cut.
    void setWaitCap(int ms) { m_waitCapMs = ms; }

protected:
    virtual int openSession(bool requireApplication, QString& error) = 0;
    virtual void closeSession() = 0;
    virtual int sendPacket(int code, const QByteArray& payload, ReplyKind kind, QString& error) = 0;
    virtual int receivePacket(int code, uint32_t& status, QByteArray& reply, QString& deviceText,
                              int timeoutMs, QString& error) = 0;

    bool transportOpen() const;

    QSharedPointer<DeviceIo> m_transport;
    bool m_sessionOpen = false;
    bool m_applicationMode = false;
    int m_waitCapMs = -1;
};

// One reply taken off the link.
struct DeviceReply
{
    packet_info info{};
    uint32_t code = 0;
    uint32_t status = 0;
    QByteArray payload;  // the answer, when status is 0
    QString deviceText;  // the device's error, when status is neither 0 nor pending
};

// The session protocol V1: long packets, replies matched by session id, sequence number,
// link address and command code.
class DeviceProtocolV1 : public DeviceProtocol
{
    Q_OBJECT
public:
    DeviceProtocolV1(QSharedPointer<DeviceIo> transport, uint32_t serial, int hardwareType,
                     QObject* parent = nullptr);
    // Closes an open session (command 11) first.
    ~DeviceProtocolV1() override;

    bool isCapable() const override { return true; }
    int maxPacketSize() const override { return m_maxPacketSize; }

    uint32_t serial() const { return m_serial; }
    int hardwareType() const { return m_hardwareType; }
    const DeviceInfo& deviceInfo() const { return m_info; }
    uint16_t sessionId() const { return m_sessionId; }
    // The sequence number the next request will carry.
    uint16_t sequence() const { return m_sequence; }

    // Draws the session id and the starting sequence number at every opening. The default
    // takes both from the system's entropy source, each in 0..32767.
    using IdSource = std::function<void(uint16_t& sessionId, uint16_t& sequence)>;
    void setIdSource(IdSource source);
    static void systemIds(uint16_t& sessionId, uint16_t& sequence);

protected:
    int openSession(bool requireApplication, QString& error) override;
    void closeSession() override;
    int sendPacket(int code, const QByteArray& payload, ReplyKind kind, QString& error) override;
    int receivePacket(int code, uint32_t& status, QByteArray& reply, QString& deviceText,
                      int timeoutMs, QString& error) override;

private:
    int takeReply(DeviceReply& reply, int timeoutMs, QString& error);
    void clearPacketParams();
    static void onPacket(packet_info* info, uint8_t* data, void* user);
    void queueReply(packet_info* info, uint8_t* data);

    uint32_t m_serial;
    int m_hardwareType;
    packet_receiver* m_receiver = nullptr;
    QList<DeviceReply> m_replies;
    uint16_t m_sessionId = 0;
    uint16_t m_sequence = 0;
    uint8_t m_key[16] = {};
    bool m_compress = false;
    bool m_encrypt = false;
    DeviceInfo m_info;
    int m_maxPacketSize = kDefaultMaxPacketSize;
    IdSource m_idSource;
};

// The protocol for a device. version 0 asks the device (short information query) first; only
// version 1 is spoken. With openSession set, a session is opened (requireApplication: the
// application firmware, not the boot loader, must run). Null with result and error on failure.
// A device of another type is FACTORY_TYPE_MISMATCH with the type it reported in reportedType;
// the text naming both types is the model's (openDeviceProtocol).
std::unique_ptr<DeviceProtocolV1> createDeviceProtocol(int version, uint32_t serial,
                                                       int hardwareType, bool openSession,
                                                       bool requireApplication,
                                                       QSharedPointer<DeviceIo> transport,
                                                       int& result, QString& error,
                                                       int* reportedType = nullptr);
// The same over a transport built and opened from connection parameters.
std::unique_ptr<DeviceProtocolV1> createDeviceProtocolFromParams(int version, uint32_t serial,
                                                                 int hardwareType,
                                                                 bool openSession,
                                                                 bool requireApplication,
                                                                 const IoParamMap& params,
                                                                 int& result, QString& error,
                                                                 int* reportedType = nullptr);
