// The packet search and parse of protocol V2 on arbitrary datagrams (every answer of a unit
// passes through them), then the answer decoding of the body found.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "core/exception.h"
#include "tesk/protocol/tesk_commands.h"
#include "tesk/protocol/tesk_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Tesk::Packet packet;
    int start = -1;
    int total = -1;
    const int code = Tesk::parsePacket(bytes, packet, &start, &total);
    if (code != 0)
        return 0;
    if (start < 0 || total < 12 || start + total > bytes.size() || packet.body.size() > 1012
        || packet.body.size() != total - 9)
        abort();
    try {
        std::unique_ptr<Tesk::Command> answer = Tesk::answerFromBody(packet.body);
        if (answer) {
            volatile int x = answer->type() + answer->code + int(answer->payload().size());
            (void)x;
            if (auto* status = dynamic_cast<Tesk::GetStatusAnswer*>(answer.get()))
                x = int(status->address() + status->portMask());
            if (auto* network = dynamic_cast<Tesk::GetNetworkParamsAnswer*>(answer.get()))
                x = int(network->macAddress() + network->gateway());
            if (auto* connected = dynamic_cast<Tesk::GetConnectedParamsAnswer*>(answer.get()))
                x = int(connected->paramsData().size() + connected->serial());
        }
    } catch (const Exception&) {
        // a malformed body: what the protocol skips
    }
    return 0;
}
