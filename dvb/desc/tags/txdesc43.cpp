/*
 * Gives the satellite delivery descriptor its tag and default payload, and leaves the size check
 * to the function it shares with the cable descriptor.
 */
#include "dvb/desc/tags/txdesc43.h"

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc44.h"

namespace {

// 0,00001 GHz, 0,0 east, linear horizontal, DVB-S, auto, 0,0001 Msym/s, FEC_inner 0.
constexpr uint8_t kDefaults[txdvb_delivery_desc_size] = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                                         0x80, 0x00, 0x00, 0x00, 0x10};

}  // namespace

txdesc43::txdesc43()
{
    set_tag(dvb_tag::satellite_delivery_system);
    txdesc43::set_defaults();
}

void txdesc43::set_defaults()
{
    // The last four default bytes hold the symbol rate in the upper 28 bits and FEC_inner in the
    // low four, so 0x00000010 means rate 1 and FEC 0.
    set_payload(kDefaults, txdvb_delivery_desc_size, true);
}

bool txdesc43::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QString txdesc43_description()
{
    return txdesc43::tr("Задаёт параметры транспондера (частоту, поляризацию и др.) при вещании "
                        "через спутник.<br>Используется в NIT.");
}
