/*
 * Unpacks the 11-byte terrestrial delivery payload into separate fields and packs them again. The
 * descriptor's defaults come from encoding a fresh txdesc5A_params, so a changed initialiser in
 * that struct changes the default payload as well.
 */
#include "dvb/desc/tags/txdesc5A.h"

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc44.h"

void txdesc5A_params::parse(const uint8_t* p)
{
    // Without this a null payload would leave the values of an earlier parse in place.
    reset();
    if (!p)
        return;
    centre_frequency = get_u32_be(p);
    bandwidth = p[4] >> 5;
    priority = (p[4] >> 4) & 1;
    time_slicing = (p[4] >> 3) & 1;
    mpe_fec = (p[4] >> 2) & 1;
    constellation = p[5] >> 6;
    hierarchy = (p[5] >> 3) & 7;
    code_rate_hp = p[5] & 7;
    code_rate_lp = p[6] >> 5;
    guard_interval = (p[6] >> 3) & 3;
    transmission_mode = (p[6] >> 1) & 3;
    other_frequency = p[6] & 1;
}

void txdesc5A_params::encode(uint8_t* out) const
{
    if (!out)
        return;
    put_u32_be(out, centre_frequency);
    // The default fields give 0x03 | 0x10 | 0x08 | 0x04 = 0x1F.
    out[4] = uint8_t((bandwidth << 5) | 0x03 | (priority ? 0x10 : 0) | (time_slicing ? 0x08 : 0) |
                     (mpe_fec ? 0x04 : 0));
    // The constellation has no mask; the cast to eight bits drops what lies above its two bits.
    out[5] = uint8_t((constellation << 6) | ((hierarchy & 7) << 3) | (code_rate_hp & 7));
    // The defaults give 0x40 | 0x10 | 0x02 = 0x52.
    out[6] = uint8_t((code_rate_lp << 5) | ((guard_interval & 3) << 3) |
                     ((transmission_mode & 3) << 1) | (other_frequency ? 0x01 : 0));
    out[7] = out[8] = out[9] = out[10] = 0xFF;
}

txdesc5A::txdesc5A()
{
    set_tag(dvb_tag::terrestrial_delivery_system);
    txdesc5A::set_defaults();
}

void txdesc5A::set_defaults()
{
    uint8_t bytes[txdvb_delivery_desc_size];
    // The buffer starts uninitialised, which works because encode writes all 11 bytes.
    txdesc5A_params().encode(bytes);
    set_payload(bytes, txdvb_delivery_desc_size, true);
}

bool txdesc5A::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QString txdesc5A_description()
{
    return txdesc5A::tr("Задаёт параметры транспондера (частоту, ширину спектра и др.) при "
                        "наземном вещании.<br>Используется в NIT.");
}
