/*
 * Reads and switches the FEC parameter of an output stream. The functions share one lookup, which
 * gives null for a null stream, missing parameters or a protocol other than the two RTP forms with
 * FEC; that counts as off and cannot be switched.
 */
#include "streamer/tree/streamer_fec.h"

#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"

namespace Streaming {

namespace {

using FecParam = IoParamT<bool, false>;

FecParam* fecParam(const OutputStreamItem* stream)
{
    const ProtocolParamsPtr params = stream ? stream->protocolParams() : nullptr;
    if (!params)
        return nullptr;
    const int id = params->protocolId();
    if (id != StreamingProtocol::RtpFec && id != StreamingProtocol::RtpFecCompat)
        return nullptr;
    return dynamic_cast<FecParam*>(params->param(ProtocolParams::Fec));
}

}  // namespace

bool fecOn(const OutputStreamItem* stream)
{
    const FecParam* fec = fecParam(stream);
    return fec && fec->value();
}

bool generatesFec(const OutputStreamItem* stream)
{
    return stream && stream->is_checked() && fecOn(stream);
}

bool setFec(OutputStreamItem* stream, bool on)
{
    FecParam* fec = fecParam(stream);
    if (!fec || fec->value() == on)
        return false;
    // Writes into the stream's own parameter set. Refreshing captions is left to the caller.
    fec->setValue(on);
    return true;
}

}  // namespace Streaming
