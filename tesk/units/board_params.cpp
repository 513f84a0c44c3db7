/*
 * Converts board settings between three forms: the fixed-size little-endian bytes exchanged with a
 * unit, a plain record struct, and a set of parameters looked up by id. decode() and encode() link
 * bytes and record; record() and setRecord() link record and parameters. Field order and widths
 * must agree between decode() and encode(), and each parameter must be read with the type it was
 * added with.
 */
#include "tesk/units/board_params.h"

#include "core/byte_cursor.h"

namespace Tesk {

namespace {

using U8 = IoParamT<uchar, 0>;
using U16 = IoParamT<ushort, 0>;
using U32 = IoParamT<uint, 0>;

// The cast gives null for a null pointer or a parameter of another type, and the type's default is
// returned then.
template <class P>
auto valueOf(const IoParams& params, int id) -> decltype(P().value())
{
    const auto* p = dynamic_cast<const P*>(params.constParam(id));
    return p ? p->value() : P::defaultValue();
}

// Does nothing when the id gives no parameter of type P, so the wrong width here is a silent
// no-op.
template <class P, class V>
void setValueOf(IoParams& params, int id, V v)
{
    if (auto* p = dynamic_cast<P*>(params.param(id)))
        p->setValue(v);
}

}  // namespace

// ---- RF output board ----

bool RfOutputBoardRecord::decode(const QByteArray& data, RfOutputBoardRecord& record)
{
    // The fields take 1 + 1 + 2 + 2 = 6 bytes. For example 00 05 7D 00 10 00 gives outputEnable 5
    // (carriers 1 and 3), outputAtten 125 (12.5 dB) and outputLevel 16.
    if (data.size() != Size)
        return false;
    ByteReader r(data.constData(), size_t(data.size()));
    record.alarm = r.get_u8();
    record.outputEnable = r.get_u8();
    record.outputAtten = r.get_u16_le();
    record.outputLevel = r.get_u16_le();
    return r.ok();
}

QByteArray RfOutputBoardRecord::encode() const
{
    QByteArray out(Size, '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    w.put_u8(alarm);
    w.put_u8(outputEnable);
    w.put_u16_le(outputAtten);
    w.put_u16_le(outputLevel);
    return out;
}

RfOutputBoardIoParams::RfOutputBoardIoParams()
{
    addParam(Alarm, "alarm", new U8);
    addParam(OutputEnable, "outputEnable", new U8);
    addParam(OutputAtten, "outputAtten", new U16);
    addParam(OutputLevel, "outputLevel", new U16);
}

// Delegates first so that this object has its own parameters; setRecord() would otherwise find
// nothing to write into.
RfOutputBoardIoParams::RfOutputBoardIoParams(const RfOutputBoardIoParams& other)
    : RfOutputBoardIoParams()
{
    setRecord(other.record());
}

quint8 RfOutputBoardIoParams::alarm() const { return valueOf<U8>(*this, Alarm); }
quint8 RfOutputBoardIoParams::outputEnable() const { return valueOf<U8>(*this, OutputEnable); }
quint16 RfOutputBoardIoParams::outputAtten() const { return valueOf<U16>(*this, OutputAtten); }
quint16 RfOutputBoardIoParams::outputLevel() const { return valueOf<U16>(*this, OutputLevel); }
void RfOutputBoardIoParams::setAlarm(quint8 v) { setValueOf<U8>(*this, Alarm, v); }
void RfOutputBoardIoParams::setOutputEnable(quint8 v) { setValueOf<U8>(*this, OutputEnable, v); }
void RfOutputBoardIoParams::setOutputAtten(quint16 v) { setValueOf<U16>(*this, OutputAtten, v); }
void RfOutputBoardIoParams::setOutputLevel(quint16 v) { setValueOf<U16>(*this, OutputLevel, v); }

RfOutputBoardRecord RfOutputBoardIoParams::record() const
{
    // Values are matched by position, so this order must follow the members of the struct.
    return {alarm(), outputEnable(), outputAtten(), outputLevel()};
}

void RfOutputBoardIoParams::setRecord(const RfOutputBoardRecord& record)
{
    setAlarm(record.alarm);
    setOutputEnable(record.outputEnable);
    setOutputAtten(record.outputAtten);
    setOutputLevel(record.outputLevel);
}

// ---- sweep oscillator ----

bool SweepOscillatorBoardRecord::decode(const QByteArray& data, SweepOscillatorBoardRecord& record)
{
    // The fields take 1 + 4 + 1 + 4 + 4 + 4 + 1 = 19 bytes. A frequency of 1000000 kHz is
    // 0x000F4240 and stands at offsets 1 to 4 as 40 42 0F 00.
    if (data.size() != Size)
        return false;
    ByteReader r(data.constData(), size_t(data.size()));
    record.alarm = r.get_u8();
    record.frequency = r.get_u32_le();
    record.sweepOn = r.get_u8();
    record.range = r.get_u32_le();
    record.step = r.get_u32_le();
    record.dwell = r.get_u32_le();
    record.algorithm = r.get_u8();
    return r.ok();
}

QByteArray SweepOscillatorBoardRecord::encode() const
{
    QByteArray out(Size, '\0');
    ByteWriter w(out.data(), size_t(out.size()));
    w.put_u8(0);  // the alarm is the board's to report
    w.put_u32_le(frequency);
    w.put_u8(sweepOn);
    w.put_u32_le(range);
    w.put_u32_le(step);
    w.put_u32_le(dwell);
    w.put_u8(algorithm);
    return out;
}

SweepOscillatorBoardIoParams::SweepOscillatorBoardIoParams()
{
    addParam(Enable, "en", new U8);
    addParam(Frequency, "freq", new U32);
    addParam(Range, "range", new U32);
    addParam(Step, "step", new U32);
    addParam(Time, "time", new U32);
    addParam(Algorithm, "algo", new U8);
}

SweepOscillatorBoardIoParams::SweepOscillatorBoardIoParams(const SweepOscillatorBoardIoParams& other)
    : SweepOscillatorBoardIoParams()
{
    setRecord(other.record());
}

// Enable and Algorithm are added as U8, the other four as U32. Asking u8() for Frequency fails the
// cast and gives the default, not a shortened value.
quint8 SweepOscillatorBoardIoParams::u8(int id) const { return valueOf<U8>(*this, id); }
quint32 SweepOscillatorBoardIoParams::u32(int id) const { return valueOf<U32>(*this, id); }
void SweepOscillatorBoardIoParams::setU8(int id, quint8 v) { setValueOf<U8>(*this, id, v); }
void SweepOscillatorBoardIoParams::setU32(int id, quint32 v) { setValueOf<U32>(*this, id, v); }

SweepOscillatorBoardRecord SweepOscillatorBoardIoParams::record() const
{
    SweepOscillatorBoardRecord r;
    r.frequency = u32(Frequency);
    r.sweepOn = u8(Enable);
    r.range = u32(Range);
    r.step = u32(Step);
    r.dwell = u32(Time);
    r.algorithm = u8(Algorithm);
    return r;
}

// record.alarm has no parameter to go to; readBoard() passes it on as the action's alarm state.
void SweepOscillatorBoardIoParams::setRecord(const SweepOscillatorBoardRecord& record)
{
    setU32(Frequency, record.frequency);
    setU8(Enable, record.sweepOn);
    setU32(Range, record.range);
    setU32(Step, record.step);
    setU32(Time, record.dwell);
    setU8(Algorithm, record.algorithm);
}

}  // namespace Tesk
