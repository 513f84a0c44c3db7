#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <vector>

#include "device/io/io_param_map.h"
#include "tesk/protocol/tesk_commands.h"
#include "tesk/protocol/tesk_packet.h"

class DeviceIo;

namespace Tesk {

class DeviceProtocolV2;

// Protocol of the family over one open link.
class DeviceProtocolBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int open(QString& error, int flags) = 0;
    virtual bool close(bool closeSessionFirst) = 0;
    virtual bool isOpen() const = 0;
    virtual QSharedPointer<DeviceIo> link() const = 0;
    virtual int execute(const Command& command, int kind, std::unique_ptr<Command>& answer,
                        QString& error) = 0;
    virtual int checkIdentity(QString& error) = 0;
    virtual void closeSession() = 0;
    virtual int send(const Command& command, int kind, QString& error) = 0;
    virtual int receive(const Command& command, std::unique_ptr<Command>& answer, int timeoutMs,
                        QString& error) = 0;

    // A protocol of `version` (only 2) for the device with that serial over the open link;
    // opened with `flags` unless they are 0. None with code and error on failure.
    static std::unique_ptr<DeviceProtocolV2> create(int version, quint32 serial, int hardwareType,
                                                    int flags, QSharedPointer<DeviceIo> link,
                                                    int& code, QString& error);

Q_SIGNALS:
    void connInfoChanged(QString text, int milliseconds);
};

// Protocol V2: one request, one answer, matched by code and type; no session, no resending.
// A directed exchange over UDP takes only datagrams from the address and port it sends to
// (unless the link's sender check is off); a status or connected answer that names another
// device than asked ends the exchange.
class DeviceProtocolV2 : public DeviceProtocolBase
{
    Q_OBJECT

public:
    // Flag bits of open.
    static constexpr int OpenFlag = 1;
    static constexpr int CheckIdentityFlag = 2;
    // Kinds of execute: 0 sends only, 3 waits for the answer.
    static constexpr int SendOnly = 0;
    static constexpr int AwaitAnswer = 3;
    static constexpr int AnswerTimeoutMs = 5000;
    static constexpr int ReceiveBufferSize = 1024;
    // Units one search pass lists at most: far more than a head-end holds.
    static constexpr int MaxUnitsPerPass = 256;

    DeviceProtocolV2(QSharedPointer<DeviceIo> link, quint32 address, QObject* parent = nullptr);

    int open(QString& error, int flags) override;
    bool close(bool closeSessionFirst) override;
    bool isOpen() const override { return m_open; }
    QSharedPointer<DeviceIo> link() const override { return m_link; }
    int execute(const Command& command, int kind, std::unique_ptr<Command>& answer,
                QString& error) override;
    int checkIdentity(QString& error) override;
    void closeSession() override {}
    int send(const Command& command, int kind, QString& error) override;
    int receive(const Command& command, std::unique_ptr<Command>& answer, int timeoutMs,
                QString& error) override;

    // Throw CodeException (code, text) on failure; the write wants an acknowledgement of its
    // code.
    std::unique_ptr<Command> executeRead(const Command& command);
    void executeWrite(const Command& command);

    // The status query to every device, without waiting.
    int broadcastStatusQuery(QString& error);
    // The next packet within the time-out, whatever it answers; malformed data is skipped.
    int waitPacket(int timeoutMs, Packet& packet, QString& error);
    // The status answers that arrive within the window, one a unit and at most
    // MaxUnitsPerPass, each with its datagram's source. Only a failed link ends it early.
    std::vector<std::unique_ptr<GetStatusAnswer>> collectAnswers(int windowMs);

    quint32 address() const { return m_address; }
    // Only datagrams from this source count (a port of 0: any port of it); none: the link's
    // own rule.
    void setExpectedSource(const QHostAddress& address, quint16 port = 0);

private:
    // The answer to `command` in the packet: its code, or kSkip (-1) to read on.
    int takeAnswer(const Command& command, const Packet& packet, std::unique_ptr<Command>& answer,
                   QString& error);
    // Reads once within the wait. True with a packet, or false with `ended` set (and code and
    // error) when the wait is over, or not set to read on.
    // `linkFailed` tells an end the link itself caused.
    bool nextPacket(int timeoutMs, qint64 start, Packet& packet, bool& ended, int& code,
                    QString& error, bool* linkFailed = nullptr);
    bool isStreamLink() const;
    bool fromExpectedSource() const;
    void noteSource(AnswerCommand* answer) const;

    QSharedPointer<DeviceIo> m_link;
    quint32 m_address;
    bool m_open = false;
    QHostAddress m_source;
    quint16 m_sourcePort = 0;
    char m_buffer[ReceiveBufferSize];
    // What a stream link delivered of packets not yet whole.
    PacketStream m_stream;
};

// Builds and opens the link of the connection parameters, then create(). None with code and
// error on failure.
std::unique_ptr<DeviceProtocolV2> openProtocolLink(int version, quint32 serial, int hardwareType,
                                                   int flags, const IoParamMap& params, int& code,
                                                   QString& error);

}  // namespace Tesk
