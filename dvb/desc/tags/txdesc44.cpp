/*
 * Gives the cable delivery descriptor its tag and defaults, and holds the size test that the
 * satellite and terrestrial descriptors call too.
 */
#include "dvb/desc/tags/txdesc44.h"

#include "core/byte_order.h"
#include "core/dvb_tag.h"

namespace {

// 0,0001 MHz, FEC_outer 0 under reserved ones, modulation 0, 0,0001 Msym/s, FEC_inner 0.
constexpr uint8_t kDefaults[txdvb_delivery_desc_size] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0xF0,
                                                         0x00, 0x00, 0x00, 0x00, 0x10};

}  // namespace

bool txdvb_delivery_desc_check(const uint8_t* data, int length, QString* error)
{
    if (error)
        error->clear();
    // Field values are not looked at: any 11 bytes pass, 10 or 12 fail. A change here reaches all
    // three descriptors.
    return data && length == txdvb_delivery_desc_size;
}

txdesc44::txdesc44()
{
    set_tag(dvb_tag::cable_delivery_system);
    txdesc44::set_defaults();
}

void txdesc44::set_defaults()
{
    // In the defaults, bytes 4 and 5 are twelve reserved ones above a zero FEC_outer nibble.
    set_payload(kDefaults, txdvb_delivery_desc_size, true);
}

bool txdesc44::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QString txdesc44_description()
{
    return txdesc44::tr("Задаёт параметры транспондера (частоту, тип модуляции и др.) при "
                        "вещании по кабельной сети.<br>Используется в NIT.");
}
