// The replies of the IP boards' parameter commands (25, 27, 29, 31 and 37): the first byte picks
// the parser and the port, the rest is the reply. Every field must be read behind a checked
// length; a refusal is a CodeException. Seeds: tests/fuzz/make_corpus_streamer_replies.py.

#include "core/exception.h"
#include "streamer/protocol_params_registration.h"
#include "streamer/receiving/receiving_config.h"
#include "streamer/receiving/receiving_status.h"
#include "streamer/streaming/igmp.h"
#include "streamer/streaming/protocol_params_commands.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (registerProtocolParams(), true);
    (void)registered;
    if (size < 1)
        return 0;
    const quint8 port = data[0] >> 3 & 1;
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), int(size - 1));
    try {
        switch (data[0] % 5) {
        case 0: {
            IgmpQuerierReadCmd c(port);
            c.parseReply(reply);
            (void)c.params.isValid();
            break;
        }
        case 1: {
            Streaming::ProtocolParamsReadCmd c(port);
            c.parseReply(reply);
            if (c.result())
                (void)c.result()->isValid();
            break;
        }
        case 2: {
            GetReceivingConfig2Cmd c(port);
            c.parseReply(reply);
            (void)c.params().isValid();
            break;
        }
        case 3: {
            Receiving::ReceivingStatusCmd c(port);
            c.parseReply(reply);
            (void)c.state().isComplete();
            break;
        }
        default: {
            IgmpClientReadCmd c(port);
            c.parseReply(reply);
            break;
        }
        }
    } catch (const CodeException&) {
    }
    return 0;
}
