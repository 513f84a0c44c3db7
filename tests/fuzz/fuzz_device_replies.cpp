// Device replies from the link: bytes as a device might send them, fed to the short-packet
// receiver of the basic protocol and, through a scripted transport, to the V1 reply path
// (framing, matching, status words, error texts) and the information and network parsers.
// Seeds: tests/fuzz/make_corpus_device_replies.py.

#include "device/commands/control_port_config.h"
#include "device/protocol/device_basic_protocol.h"
#include "device/commands/device_info.h"
#include "device/io/device_io.h"
#include "device/protocol/device_protocol.h"
#include "device/io/sleep.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Every look at the clock moves it on, so each wait ends after a few reads.
class RushingClock : public DeviceClock
{
public:
    qint64 nowMs() const override { return m_now += 50; }
    void sleepMs(int) override {}
    int waitMs(int) const override { return 0; }

private:
    mutable qint64 m_now = 0;
};

// Hands out the input in chunks whose sizes come from the input itself, then time-outs.
class ScriptedIo : public DeviceIo
{
public:
    ScriptedIo(const uint8_t* data, size_t size)
        : m_data(reinterpret_cast<const char*>(data), int(size))
    {
        QString error;
        open(error);
    }
    QString description() const override { return QStringLiteral("fuzz"); }
    IoParamMap params() const override { return {}; }

protected:
    int openImpl(QString&) override { return 0; }
    void closeImpl() override {}
    int readImpl(char* buffer, int maxCount, int& code, QString& error) override
    {
        if (m_pos >= m_data.size()) {
            code = 0x1F4001A;
            error = QStringLiteral("time-out");
            return -1;
        }
        const int chunk = 1 + uint8_t(m_data.at(m_pos)) % 97;
        const int n = std::min({chunk, maxCount, int(m_data.size() - m_pos)});
        memcpy(buffer, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        code = 0;
        return n;
    }
    int writeImpl(const char*, int count, int& code, QString&) override
    {
        code = 0;
        return count;
    }

private:
    QByteArray m_data;
    int m_pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RushingClock clock;
    DeviceClock::install(&clock);

    DeviceBasicProtocol basic(nullptr, 1234);
    basic.feed(data, int(size));

    DeviceInfo info;
    QString error;
    parseDeviceInfo(QByteArray(reinterpret_cast<const char*>(data), int(size)), info, error);
    deviceInfoText(info);

    QSharedPointer<DeviceIo> io(new ScriptedIo(data, size));
    DeviceProtocolV1 protocol(io, 1234, 321);
    ControlPortConfig config;
    protocol.getNetConfig(config, error);  // command 8: no session needed
    protocol.getShortInfo(info, error);
    return 0;
}
