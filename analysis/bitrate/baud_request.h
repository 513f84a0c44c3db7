#pragma once

// The wire side of a bitrate measurement: command 88 names the PIDs the device counts, 89 reads
// its packet counters with its clock.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <set>

#include "core/exception.h"
#include "dvb/widgets/bitrate/baud_units.h"

class DeviceCommandProcessor;

namespace Baudrates {

class NoPidsException : public Exception
{
public:
    NoPidsException();
};

class EmptyRequestException : public Exception
{
public:
    EmptyRequestException();
};

class InvalidResponseException : public Exception
{
public:
    InvalidResponseException();
};

class RequestTooLargeException : public Exception
{
public:
    RequestTooLargeException();
};

class TimeIntervalException : public Exception
{
public:
    TimeIntervalException();
};

// Input (the output side 0xFFFFFFFF last) to the PIDs counted on it.
using InputPidSets = std::map<uint32_t, std::set<uint16_t>>;
using CounterMap = std::map<BaudUnitId, uint32_t>;

constexpr int kCmdBitrateRequest = 88;
constexpr int kCmdBitrateCounters = 89;
constexpr uint32_t kOutputSide = 0xFFFFFFFFu;
constexpr int kMaxRequestPids = 10000;
constexpr int kMaxRequestBody = 65000;
constexpr int kMaxRequestGroups = 256;
// A reply of 10,000 counters is about 62 KB unpacked; a member claiming much more is refused
// before it is inflated.
constexpr uint32_t kMaxReplyIsize = 1048576;

class RequestGenerator : public QObject
{
    Q_OBJECT

public:
    explicit RequestGenerator(int32_t inputCount, QObject* parent = nullptr);

    // The gzip payload of command 88; throws.
    virtual QByteArray build(const BaudUnitsMap& units) const = 0;
    static QByteArray compress(const QByteArray& body);

    int32_t inputCount() const { return m_inputCount; }

protected:
    // Ids of inputs the device has, and of its output side; others are dropped.
    bool takesInput(uint32_t input) const;
    // The group records; throws for a body the device cannot take.
    static QByteArray writeBody(const InputPidSets& groups);

    int32_t m_inputCount;
};

class MuxerRequestGen : public RequestGenerator
{
    Q_OBJECT

public:
    explicit MuxerRequestGen(int32_t inputCount, QObject* parent = nullptr);
    QByteArray build(const BaudUnitsMap& units) const override;
    InputPidSets group(const BaudUnitsMap& units) const;
};

struct CounterSample
{
    uint32_t deviceTime = 0;
    CounterMap counters;

    // Throws; a reply cut inside a record is refused as a whole.
    void parse(const QByteArray& reply);
};

QByteArray unpackReply(const QByteArray& reply);

// Neither throws: false and the text on any failure.
bool sendRequest(DeviceCommandProcessor* protocol, const QByteArray& payload, QString& error);
bool readCounters(DeviceCommandProcessor* protocol, CounterMap& counters, uint32_t& deviceTime,
                  QString& error);

}  // namespace Baudrates
