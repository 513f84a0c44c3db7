// The names of the DVB modulation parameters as settings files and devices give them. Besides
// sanitizer findings it checks that a name that reads gives a value whose own name reads back to
// the same value, and that bandwidth always holds 1..8.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "device/params/dvb_modulation.h"

namespace {

template <class P>
void round_trip(const QString& text)
{
    P p;
    if (!p.fromString(text))
        return;
    P again;
    if (!again.fromString(p.toString()) || again.value() != p.value())
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    round_trip<dvb::Modulation>(text);
    round_trip<dvb::Constellation>(text);
    round_trip<dvb::FecRate>(text);
    round_trip<dvb::FecFrameSize>(text);
    round_trip<dvb::RollOffFactor>(text);
    round_trip<dvb::GuardInterval>(text);
    round_trip<dvb::IfftMode>(text);
    dvb::Bandwidth b;
    b.fromString(text);
    if (b.value() < 1 || b.value() > 8)
        abort();
    return 0;
}
