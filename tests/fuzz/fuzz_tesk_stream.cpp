// What a stream link delivers to protocol V2, in pieces of arbitrary sizes (the first byte
// sets them), and the board records the connected answers carry.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "tesk/protocol/tesk_packet.h"
#include "tesk/units/board_params.h"

namespace {

template <class Record>
void checkRecord(const QByteArray& bytes, bool alarmWritten)
{
    Record record;
    const bool ok = Record::decode(bytes, record);
    if (ok != (bytes.size() == Record::Size))
        abort();
    if (!ok)
        return;
    const QByteArray again = record.encode();
    // The sweep oscillator's alarm is the board's: written as 0.
    if (again.size() != Record::Size || again.mid(1) != bytes.mid(1)
        || again[0] != (alarmWritten ? bytes[0] : '\0'))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    Tesk::PacketStream stream;
    Tesk::Packet packet;
    qsizetype taken = 0;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const QByteArray chunk = bytes.mid(at, piece);
        stream.append(chunk.constData(), int(chunk.size()));
        if (stream.pendingSize() > Tesk::PacketStream::MaxPending)
            abort();
        while (stream.take(packet)) {
            if (packet.body.size() < Tesk::Packet::BodyHeaderSize
                || packet.body.size() > Tesk::Packet::MaxBody)
                abort();
            taken += packet.body.size();
            if (taken > bytes.size())
                abort();
        }
    }
    checkRecord<Tesk::RfOutputBoardRecord>(bytes, true);
    checkRecord<Tesk::SweepOscillatorBoardRecord>(bytes, false);
    return 0;
}
