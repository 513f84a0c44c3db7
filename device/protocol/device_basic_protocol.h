#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <cstdint>

class DeviceIo;
struct packet_info;
struct packet_receiver;

// Parameter byte B of the short packets this protocol speaks.
constexpr uint8_t kShortInfoQuery = 1;
// Address of a search broadcast: every device answers.
constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;
// How long the short information query waits for its answer.
constexpr int kShortInfoTimeoutMs = 5000;

// What the 12-byte short information answer tells about a device.
struct ShortInfo
{
    uint16_t hardwareType = 0;
    bool applicationRunning = false;  // false: the boot loader runs
    uint8_t protocolVersion = 0;      // 0..31
};

// One received short packet, unescaped.
struct ShortRecord
{
    uint32_t address = 0;
    QByteArray packet;  // 12 bytes

    uint8_t paramA() const { return uint8_t(packet.at(6)); }
    uint8_t paramB() const { return uint8_t(packet.at(7)); }
    uint8_t data(int i) const { return uint8_t(packet.at(8 + i)); }
};

class DeviceBasicProtocolBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void searched_changed();
};

// The 12-byte protocol every firmware and boot loader understands: search broadcasts and the
// short information query. Works on an open transport; frames are read by a packet receiver
// of its own, which takes short packets from devices only.
class DeviceBasicProtocol : public DeviceBasicProtocolBase
{
    Q_OBJECT
public:
    // addressFilter: the serial number talked to, or kBroadcastAddress for a search.
    DeviceBasicProtocol(QSharedPointer<DeviceIo> transport, uint32_t addressFilter,
                        QObject* parent = nullptr);
    ~DeviceBasicProtocol() override;

    // One search broadcast (data = firstDataByte, 0, 0); failures are ignored.
    void sendSearch(uint8_t firstDataByte, uint8_t tag);
    void clearReceived();
    // Collects answers to a search for timeoutMs; returns how many were found.
    int collectSearchReplies(int timeoutMs, uint8_t tag);
    const QList<ShortRecord>& foundDevices() const { return m_found; }

    // The short information query to the device of the address filter.
    int getShortInfo(ShortInfo& info, QString& error);
    int receiveShort(ShortRecord& record, int timeoutMs, QString& error);
    int receiveTagged(ShortRecord& record, int timeoutMs, uint8_t tag, QString& error);
    // Feeds received bytes to the short-packet receiver; returns the packets queued.
    int feed(const uint8_t* bytes, int count);

    // A fresh request tag.
    static uint8_t nextTag();

private:
    bool transportOpen() const;
    static void onPacket(packet_info* info, uint8_t* data, void* self);
    void takeShort(const uint8_t* packet);

    QSharedPointer<DeviceIo> m_transport;
    uint32_t m_addressFilter;
    QList<ShortRecord> m_received;
    QList<ShortRecord> m_found;
    packet_receiver* m_receiver = nullptr;
    int m_queued = 0;  // short packets taken during one feed
};
