#pragma once

class OutputStreamItem;

namespace Streaming {

// The output stream's protocol is RTP with FEC (either form) and its FEC parameter is on.
bool fecOn(const OutputStreamItem* stream);
// The same for a stream that is switched on: only those send FEC.
bool generatesFec(const OutputStreamItem* stream);
// True when the value changed.
bool setFec(OutputStreamItem* stream, bool on);

}  // namespace Streaming
