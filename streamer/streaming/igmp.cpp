/*
 * Converts IGMP times to and from their 8-bit code, and carries querier and client settings
 * between parameter sets and the board. A read worker runs one command per port and keeps the set
 * parsed from its reply; a write worker walks its map and sends each set as a fixed-size payload.
 * Seconds in the querier set become milliseconds on the wire. Versions and robustness out of range
 * are replaced by defaults on reading and on assignment, whereas intervals and response times pass
 * unchanged and are judged by isValid().
 */
#include "streamer/streaming/igmp.h"

#include <QCoreApplication>

#include "core/byte_cursor.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/device_command_processor.h"

// ---- code form ----

uint igmpCodeToValue(uint code, int version)
{
    code &= 0xFF;
    // The low four bits are a mantissa with an implied leading 1, the next three an exponent. Code
    // 0x9A has mantissa 10 and exponent 1: 26 << 4 = 416.
    if (version == 3 && code >= 128)
        return ((code & 0x0F) | 0x10) << (((code >> 4) & 0x07) + 3);
    return code;
}

uint igmpValueToCode(uint value, int version, uint* decoded)
{
    if (version != 3 || value < 128) {
        if (decoded)
            *decoded = value;
        return value & 0xFF;
    }
    // These starting values give 0xFF when no exponent fits. Otherwise the smallest exponent that
    // brings the value to five bits wins; as the value is at least 128, the top bit is then set
    // and can be left out. For 1000 the shifts give 125, 62, 31, so exponent 2, mantissa 15, code
    // 0xAF, decoded 992.
    uint exp = 7;
    uint mant = 15;
    for (uint e = 0; e <= 7; ++e) {
        if ((value >> (e + 3)) <= 31) {
            exp = e;
            mant = (value >> (e + 3)) & 0x0F;
            break;
        }
    }
    if (decoded)
        *decoded = (mant | 0x10) << (exp + 3);
    return 0x80 | exp << 4 | mant;
}

uint igmpRoundUp(uint value, int version)
{
    if (version != 3)
        return value;
    // Adding 1 to the code carries from a full mantissa into the exponent: 1000 encodes as 0xAF
    // (992), and 0xB0 stands for 1024.
    uint decoded = 0;
    const uint code = igmpValueToCode(value, 3, &decoded);
    if (decoded == value)
        return value;
    // No code lies above 0xFF: the largest value stands for everything beyond it.
    if (code >= 0xFF)
        return kIgmpMaxCodeValue;
    return igmpCodeToValue(code + 1, 3);
}

// ---- sets ----

namespace {

using Flag = IoParamT<bool, false>;

}  // namespace

IgmpQuerierParams::IgmpQuerierParams()
{
    addParams(nullptr);
}

IgmpQuerierParams::IgmpQuerierParams(const IoParams& other)
{
    addParams(&other);
}

IgmpQuerierParams::IgmpQuerierParams(const IgmpQuerierParams& other) : IoParams(other)
{
    addParams(&other);
}

// A null source gives every parameter its default. The id and type pairs here must match those the
// accessors below ask for.
void IgmpQuerierParams::addParams(const IoParams* from)
{
    addParam(Querier, "querier", copyOrDefault<Flag>(from, Querier));
    addParam(Version, "ver", copyOrDefault<IgmpVersion>(from, Version));
    addParam(Robustness, "rob", copyOrDefault<IgmpRobustness>(from, Robustness));
    addParam(Interval, "interval", copyOrDefault<IgmpQueryInterval>(from, Interval));
    addParam(MaxResponse, "max_resp", copyOrDefault<IgmpMaxResponse>(from, MaxResponse));
}

// Values are set in the existing parameters. An interval or response out of range is copied as it
// is, so the copy can still be invalid.
IgmpQuerierParams& IgmpQuerierParams::operator=(const IgmpQuerierParams& other)
{
    setQuerier(other.querier());
    setVersion(IgmpVersion::inRange(other.version()) ? other.version() : IgmpVersion::defaultValue());
    setRobustness(IgmpRobustness::inRange(other.robustness()) ? other.robustness()
                                                               : IgmpRobustness::defaultValue());
    setInterval(other.interval());
    setMaxResponse(other.maxResponse());
    return *this;
}

bool IgmpQuerierParams::querier() const { return paramOf<Flag>(*this, Querier).value(); }
int IgmpQuerierParams::version() const { return paramOf<IgmpVersion>(*this, Version).value(); }
uint IgmpQuerierParams::robustness() const { return paramOf<IgmpRobustness>(*this, Robustness).value(); }
uint IgmpQuerierParams::interval() const { return paramOf<IgmpQueryInterval>(*this, Interval).value(); }
uint IgmpQuerierParams::maxResponse() const { return paramOf<IgmpMaxResponse>(*this, MaxResponse).value(); }
void IgmpQuerierParams::setQuerier(bool on) { paramOf<Flag>(*this, Querier).setValue(on); }
void IgmpQuerierParams::setVersion(int v) { paramOf<IgmpVersion>(*this, Version).setValue(v); }
void IgmpQuerierParams::setRobustness(uint v) { paramOf<IgmpRobustness>(*this, Robustness).setValue(v); }
void IgmpQuerierParams::setInterval(uint s) { paramOf<IgmpQueryInterval>(*this, Interval).setValue(s); }
void IgmpQuerierParams::setMaxResponse(uint ms) { paramOf<IgmpMaxResponse>(*this, MaxResponse).setValue(ms); }

IgmpClientParams::IgmpClientParams()
{
    addParams(nullptr);
}

IgmpClientParams::IgmpClientParams(const IoParams& other)
{
    addParams(&other);
}

IgmpClientParams::IgmpClientParams(const IgmpClientParams& other) : IoParams(other)
{
    addParams(&other);
}

void IgmpClientParams::addParams(const IoParams* from)
{
    addParam(Client, "client", copyOrDefault<Flag>(from, Client));
    addParam(Version, "ver", copyOrDefault<IgmpVersion>(from, Version));
}

IgmpClientParams& IgmpClientParams::operator=(const IgmpClientParams& other)
{
    setClient(other.client());
    setVersion(IgmpVersion::inRange(other.version()) ? other.version() : IgmpVersion::defaultValue());
    return *this;
}

bool IgmpClientParams::client() const { return paramOf<Flag>(*this, Client).value(); }
int IgmpClientParams::version() const { return paramOf<IgmpVersion>(*this, Version).value(); }
void IgmpClientParams::setClient(bool on) { paramOf<Flag>(*this, Client).setValue(on); }
void IgmpClientParams::setVersion(int v) { paramOf<IgmpVersion>(*this, Version).setValue(v); }

// ---- commands ----

namespace {

// A version byte such as 0 or 7 reads as 2.
int versionOf(uint8_t byte)
{
    return IgmpVersion::inRange(byte) ? int(byte) : IgmpVersion::defaultValue();
}

}  // namespace

void IgmpQuerierReadCmd::parseReply(const QByteArray& reply)
{
    if (reply.size() != ReplySize)
        raiseBadReply();
    ByteReader r(reply.constData(), size_t(reply.size()));
    const uint8_t flags = r.get_u8();
    const uint8_t version = r.get_u8();
    const uint8_t robustness = r.get_u8();
    const uint32_t interval = r.get_u32();
    const uint32_t response = r.get_u32();
    if (!r.ok())
        raiseBadReply();
    // A local set is filled first, so a refused reply leaves params unchanged.
    IgmpQuerierParams read;
    read.setQuerier(flags & 1);
    read.setVersion(versionOf(version));
    // The byte cannot exceed 255, so only the lower bound needs a test.
    read.setRobustness(robustness > 1 ? robustness : IgmpRobustness::defaultValue());
    // Whole seconds are kept: 1500 ms reads as 1 and 999 ms as 0.
    read.setInterval(interval / 1000);
    read.setMaxResponse(response);
    params = read;
}

QByteArray IgmpQuerierWriteCmd::request() const
{
    // Checking first also bounds the interval to 31744 s, so its product with 1000 fits the 32-bit
    // field.
    if (!m_params.isValid())
        throw CodeException(deviceErrorText(hek_err::BAD_ARGUMENT), hek_err::BAD_ARGUMENT);
    QByteArray out(PayloadSize, '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    w.put_u8(m_port);
    w.put_u8(m_params.querier() ? 1 : 0);
    w.put_u8(uint32_t(m_params.version()));
    w.put_u8(m_params.robustness());
    w.put_u32(m_params.interval() * 1000);
    w.put_u32(m_params.maxResponse());
    return out;
}

void IgmpClientReadCmd::parseReply(const QByteArray& reply)
{
    // All eight bytes must be present although only the first two are read.
    if (reply.size() != ReplySize)
        raiseBadReply();
    ByteReader r(reply.constData(), size_t(reply.size()));
    const uint8_t flags = r.get_u8();
    const uint8_t version = r.get_u8();
    if (!r.ok())
        raiseBadReply();
    IgmpClientParams read;
    read.setClient(flags & 1);
    read.setVersion(versionOf(version));
    params = read;
}

QByteArray IgmpClientWriteCmd::request() const
{
    // The zero fill supplies the five trailing bytes; only three are written below.
    QByteArray out(PayloadSize, '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    w.put_u8(m_port);
    w.put_u8(m_params.client() ? 1 : 0);
    w.put_u8(uint32_t(m_params.version()));
    return out;
}

// ---- threads ----

template <class Params, class Command>
void IgmpReadThreadT<Params, Command>::work(DeviceCommandProcessor* processor, bool)
{
    this->setProgressText(QCoreApplication::translate("QObject", "Чтение настроек"));
    int progress = 1;
    // The count is at most 256, so the cast to a byte covers ports 0 to 255 without repeating one.
    for (int port = 0; port < m_count; ++port) {
        Command command{quint8(port)};
        processor->executeRead(command);
        auto at = m_results.find(quint8(port));
        if (at != m_results.end())
            *at = command.params;
        else
            m_results.insert(quint8(port), command.params);
        this->setProgressValue(++progress);
        // The stop is tested after storing, so the port just read keeps its result.
        if (this->isStopRequested())
            return;
    }
}

template <class Params, class Command>
void IgmpWriteThreadT<Params, Command>::work(DeviceCommandProcessor* processor, bool)
{
    this->setProgressText(QCoreApplication::translate("QObject", "Сохранение настроек"));
    int progress = 1;
    // A stop takes effect after the current port; the ports before it stay written.
    for (auto at = m_params.cbegin(); at != m_params.cend(); ++at) {
        Command command(at.key(), at.value());
        processor->executeWrite(command);
        this->setProgressValue(++progress);
        if (this->isStopRequested())
            return;
    }
}

// The header only declares work(), so each pair of set and command used by a worker class must be
// instantiated here, or linking fails.
template class IgmpReadThreadT<IgmpQuerierParams, IgmpQuerierReadCmd>;
template class IgmpReadThreadT<IgmpClientParams, IgmpClientReadCmd>;
template class IgmpWriteThreadT<IgmpQuerierParams, IgmpQuerierWriteCmd>;
template class IgmpWriteThreadT<IgmpClientParams, IgmpClientWriteCmd>;
