/*
 * Converts 13-byte local time offset entries to txdesc58_element and back, and checks that a
 * payload consists of whole entries. Given a buffer, parse and encode fill their output first and
 * judge it afterwards, so a false result can come with filled data.
 */
#include "dvb/desc/tags/txdesc58.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "core/dvb_time.h"
#include "dvb/iso/iso_codes.h"

namespace {

constexpr int kEntry = 13;

}  // namespace

void txdesc58_element::reset()
{
    country = iso3166_code_parse3("RUS");
    region = 0;
    polarity = false;
    offset = 0;
    // 2010-01-01 00:00:00 UTC: MJD 55197, BCD 00 00 00
    const uint16_t mjd = uint16_t(dvbtime_day_to_mjd(dvbtime_date_to_day(1, 1, 2010)));
    // The first two of the five time bytes are the day number, the other three the BCD time: 55197
    // is stored as 0xD7 0x9D.
    put_u16_be(time_of_change, mjd);
    time_of_change[2] = time_of_change[3] = time_of_change[4] = 0;
    next_offset = 0;
}

bool txdesc58_element::parse(const uint8_t* bytes)
{
    reset();
    if (!bytes)
        return false;
    // Bytes that are no letters read as "?".
    country = iso3166_code_parse3(reinterpret_cast<const char*>(bytes));
    // The region takes the top six bits and the polarity bit 0; bit 1 is dropped. 0x07 gives
    // region 1 and polarity true.
    region = bytes[3] >> 2;
    polarity = (bytes[3] & 0x01) != 0;
    offset = get_u16_be(bytes + 4);
    std::memcpy(time_of_change, bytes + 6, 5);
    next_offset = get_u16_be(bytes + 11);
    dvb_time t{};
    // The decoded time is thrown away; the call only tests the raw bytes, which stay in the
    // element even when it fails.
    return dvbtime_from_utc5(time_of_change, &t) != 0;
}

bool txdesc58_element::encode(uint8_t* bytes) const
{
    if (!bytes)
        return false;
    bytes[0] = uint8_t((country >> 16) & 0xFF);
    bytes[1] = uint8_t((country >> 8) & 0xFF);
    bytes[2] = uint8_t(country & 0xFF);
    // Region 1 with polarity true gives 0x04 | 0x02 | 0x01 = 0x07. The cast cuts a region above
    // 63, so 64 would go out as 0; the range test in the result reports that.
    bytes[3] = uint8_t((region << 2) | 0x02 | (polarity ? 0x01 : 0x00));
    put_u16_be(bytes + 4, offset);
    std::memcpy(bytes + 6, time_of_change, 5);
    put_u16_be(bytes + 11, next_offset);
    dvb_time t{};
    return region <= 63 && dvbtime_from_utc5(time_of_change, &t) != 0;
}

bool txdesc58_element::differs(const txdesc58_element& other) const
{
    return country != other.country || region != other.region || polarity != other.polarity ||
           offset != other.offset || std::memcmp(time_of_change, other.time_of_change, 5) != 0 ||
           next_offset != other.next_offset;
}

txdesc58::txdesc58()
{
    set_tag(dvb_tag::local_time_offset);
    txdesc58::set_defaults();
}

bool txdesc58::check(const uint8_t* data, int length, QString* error) const
{
    if (error)
        error->clear();
    return data && length > 0 && length % kEntry == 0;
}

QString txdesc58_description()
{
    return txdesc58::tr("Применяется для определения часовых поясов.<br>Используется в TOT.");
}
