/*
 * Converts a logical channel payload to a list of entries and back. An entry is two big-endian
 * words: the programme number, then the visible flag in the top bit, five reserved bits and a
 * ten-bit channel number.
 */
#include "dvb/desc/tags/txdesc83.h"

#include "core/byte_order.h"
#include "core/dvb_tag.h"

txdesc83::txdesc83()
{
    set_tag(dvb_tag::logical_channel);
    txdesc83::set_defaults();
}

bool txdesc83::check(const uint8_t*, int length, QString* error) const
{
    if (error)
        error->clear();
    return length % 4 == 0;
}

bool txdesc83_parse(const uint8_t* payload, int length, QVector<LcnEntry>* entries)
{
    if (entries)
        entries->clear();
    // A null payload of length 0 is valid and gives no entries. The sign test is needed because -4
    // % 4 is 0.
    if (length < 0 || length % 4 != 0 || (length && !payload))
        return false;
    for (int i = 0; i + 4 <= length; i += 4) {
        const uint16_t word = get_u16_be(payload + i + 2);
        LcnEntry e;
        e.programme_number = get_u16_be(payload + i);
        e.logical_number = word & 0x3FF;
        e.visible = (word & 0x8000) != 0;
        if (entries)
            entries->append(e);
    }
    return true;
}

QByteArray txdesc83_payload(const QVector<LcnEntry>& entries)
{
    QByteArray out;
    for (const LcnEntry& e : entries) {
        uint8_t b[4];
        put_u16_be(b, e.programme_number);
        // Number 5 goes out as 0xFC05 when visible and 0x7C05 when hidden; 1029 is cut to 5 as
        // well.
        put_u16_be(b + 2, uint16_t((e.visible ? 0xFC00 : 0x7C00) | (e.logical_number & 0x3FF)));
        out.append(reinterpret_cast<const char*>(b), 4);
    }
    return out;
}

QString txdesc83_description()
{
    return txdesc83::tr("Позволяет выстроить каналы в списке каналов приёмника в том порядке, "
                        "который задан оператором.<br>Используется в NIT.");
}
