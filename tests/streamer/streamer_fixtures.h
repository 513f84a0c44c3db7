/*
 * Builds test trees from the top down: a stream under an output root, then programmes, elementary
 * streams and PID pairs inside it, each call returning the item that the next one can fill. The
 * parameter sets of the streams come from the shared protocol factory, so registerProtocols has to
 * run before params or addStream. The returned items are plain pointers into the tree.
 */
#pragma once

// Streamer output trees built in code: the protocol creators, streams, programmes, elementary
// streams and unmapped-PID pairs with the numbers a test names.

#include <QTreeWidget>

#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"
#include "output/tree/streamer_output_items.h"
#include "streamer/tree/streamer_fec.h"

namespace StreamerTest {

using namespace Streaming;

// The output type whose supported protocols are set below; a root of another type gets none from
// here.
constexpr int kType = 193;

// Five protocols can be created, but just 1 and 4 are declared as supported for kType.
inline void registerProtocols()
{
    ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
    f.registerCreator(StreamingProtocol::NoProto, new EmptyParamsCreator, false);
    f.registerCreator(StreamingProtocol::Udp, new UdpParamsCreator, true);
    f.registerCreator(StreamingProtocol::Rtp, new RtpParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFec, new RtpFecParamsCreator, false);
    f.registerCreator(StreamingProtocol::RtpFecCompat, new RtpFecCompatParamsCreator, false);
    f.setSupportedProtocols(kType, {1, 4});
}

// A set the device can send with: multicast group 239.1.1.<n>, port 1234.
inline ProtocolParamsPtr params(int protocol, int n, bool fec = false, bool usable = true)
{
    // The protocol must have been registered: the result is used without a null check.
    ProtocolParamsPtr p(ProtocolParamsFactory::instance().create(protocol));
    if (usable) {
        p->param(ProtocolParams::DestIpAddr)->fromString(QStringLiteral("239.1.1.%1").arg(n));
        // The remainder keeps the last octet at two characters: 7 gives 07 and 112 gives 12.
        p->param(ProtocolParams::DestMacAddr)->fromString(QStringLiteral("01:00:5E:01:01:%1").arg(n % 100, 2, 10, QLatin1Char('0')));
        p->param(ProtocolParams::DestPort)->fromString(QStringLiteral("1234"));
        p->param(ProtocolParams::SourcePort)->fromString(QStringLiteral("1234"));
    }
    // Not every protocol has this parameter, so the flag is ignored where the lookup gives null.
    if (IoParam* f = p->param(ProtocolParams::Fec))
        f->fromString(fec ? QStringLiteral("1") : QStringLiteral("0"));
    return p;
}

inline OutputStreamItem* addStream(StreamerOutputItem* root, const QString& name, int protocol = 1, bool fec = false,
                                   bool on = true, bool usable = true)
{
    OutputStreamItem* s = root->addOutputStream(name);
    s->setProtocolParams(params(protocol, root->childCount(), fec, usable), false);
    s->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    return s;
}

// PMT input and output PID `pmt`, no PCR unless given.
inline OutputProgrammeItem* addProgramme(OutputStreamItem* stream, uint16_t pn, int in, uint16_t pmt,
                                         uint16_t ipcr = 8191, uint16_t pcr = 8191)
{
    // The default 8191 is 0x1FFF, the highest 13-bit PID. Programme number and PMT PID are the
    // same on input and output, so nothing is remapped.
    OutputProgrammeItem* p = stream->programmesRoot()->addProgramme();
    s_program_params params;
    params.pn = pn;
    params.ipn = pn;
    params.in = in;
    params.ipmt_p = pmt;
    params.pmt_p = pmt;
    params.ipcr_p = ipcr;
    params.pcr_p = pcr;
    p->setParams(params, false);
    return p;
}

// Input and output PID are given separately, so a test can remap a stream; fields not set here
// keep their defaults.
inline ElementaryStreamItem* addEs(DvbProgrammeItem* p, int in, uint16_t ipid, uint16_t pid, uint8_t type = 2)
{
    s_stream_params s;
    s.in = in;
    s.ipid = ipid;
    s.pid = pid;
    s.tp = type;
    return p->streamsItem()->addStream(s);
}

inline ExpairItem* addPair(OutputStreamItem* stream, int in, uint16_t ipid, uint16_t pid)
{
    // The 0 leaves the PCR option of the pair off.
    s_ex_pidpair pair(0);
    pair.in = in;
    pair.ipid = ipid;
    pair.pid = pid;
    return stream->expairsRoot()->addExpair(pair, false);
}

}  // namespace StreamerTest
