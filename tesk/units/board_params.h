#pragma once

#include <QByteArray>

#include "device/model/device_action.h"
#include "device/params/io_params.h"

namespace Tesk {

// The RF output board's record in the connected-parameters exchange: exactly 6 bytes.
struct RfOutputBoardRecord
{
    static constexpr int Size = 6;

    quint8 alarm = 0;
    quint8 outputEnable = 0;   // bit i: carrier i + 1 on
    quint16 outputAtten = 0;   // tenths of a dB
    quint16 outputLevel = 0;   // carried through

    // False for anything but exactly Size bytes.
    static bool decode(const QByteArray& data, RfOutputBoardRecord& record);
    QByteArray encode() const;
};

class RfOutputBoardIoParams : public IoParams
{
public:
    enum Id { Alarm = 1100, OutputEnable = 1101, OutputAtten = 1102, OutputLevel = 1103 };
    static constexpr char kTypeId[] = "rf_output_params";

    RfOutputBoardIoParams();
    RfOutputBoardIoParams(const RfOutputBoardIoParams& other);
    const char* typeId() const override { return kTypeId; }

    quint8 alarm() const;
    quint8 outputEnable() const;
    quint16 outputAtten() const;
    quint16 outputLevel() const;
    void setAlarm(quint8 v);
    void setOutputEnable(quint8 v);
    void setOutputAtten(quint16 v);
    void setOutputLevel(quint16 v);

    RfOutputBoardRecord record() const;
    void setRecord(const RfOutputBoardRecord& record);
};

// The sweep oscillator's record: exactly 19 bytes.
struct SweepOscillatorBoardRecord
{
    static constexpr int Size = 19;

    quint8 alarm = 0;      // read only: written as 0
    quint32 frequency = 0; // kHz
    quint8 sweepOn = 0;
    quint32 range = 0;     // kHz
    quint32 step = 0;      // kHz
    quint32 dwell = 0;     // µs
    quint8 algorithm = 0;  // sweep shape 0..4

    static bool decode(const QByteArray& data, SweepOscillatorBoardRecord& record);
    QByteArray encode() const;
};

class SweepOscillatorBoardIoParams : public IoParams
{
public:
    enum Id { Enable = 1110, Frequency = 1111, Range = 1112, Step = 1113, Time = 1114,
              Algorithm = 1115 };
    static constexpr char kTypeId[] = "sweep_osc_params";

    SweepOscillatorBoardIoParams();
    SweepOscillatorBoardIoParams(const SweepOscillatorBoardIoParams& other);
    const char* typeId() const override { return kTypeId; }

    quint8 u8(int id) const;
    quint32 u32(int id) const;
    void setU8(int id, quint8 v);
    void setU32(int id, quint32 v);

    // The record of the values, alarm 0.
    SweepOscillatorBoardRecord record() const;
    void setRecord(const SweepOscillatorBoardRecord& record);
};

// Alarm state of a board action.
namespace AlarmState {
constexpr int Unknown = -1;
constexpr int None = 0;
constexpr int Alarm = 1;
}  // namespace AlarmState

// Read (64) or write (128, 129) of a board's record through its unit.
template <class Params>
class BoardAction : public DeviceAction
{
public:
    BoardAction(int32_t type, quint16 port) : DeviceAction(type), m_port(port) {}

    quint16 port() const { return m_port; }
    const Params& params() const { return m_params; }
    Params& params() { return m_params; }
    // Copies the values id by id.
    void setParams(const Params& params)
    {
        for (int id : params.ids())
            if (const IoParam* from = params.constParam(id))
                if (IoParam* to = m_params.param(id))
                    to->fromString(from->toString());
    }
    int alarmState() const { return m_alarmState; }
    void setAlarmState(int state) { m_alarmState = state; }

private:
    quint16 m_port;
    Params m_params;
    int m_alarmState = AlarmState::Unknown;
};

class RfOutputBoardAction : public BoardAction<RfOutputBoardIoParams>
{
public:
    using BoardAction::BoardAction;
    static constexpr char kName[] = "tesk-rf-output-v63-action";
    const char* name() const override { return kName; }
};

class SweepOscillatorBoardAction : public BoardAction<SweepOscillatorBoardIoParams>
{
public:
    using BoardAction::BoardAction;
    static constexpr char kName[] = "tesk-sweep-osc-v63-action";
    const char* name() const override { return kName; }
};

}  // namespace Tesk
