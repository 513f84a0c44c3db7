/*
 * Converts between a country availability payload and its flag with a list of packed country
 * codes. The payload is one flag byte and then three letters per country; parse splits it, and
 * build joins the parts into a new descriptor.
 */
#include "dvb/desc/tags/txdesc49.h"

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/iso/iso_codes.h"

namespace {

// One flag byte and 84 codes take 1 + 84 * 3 = 253 bytes; an 85th would make 256, over the 255 a
// descriptor can hold.
constexpr int kMaxCodes = 84;

// No code, or one of two positions, would go out as "??" or two letters and a zero byte.
bool has_three_positions(uint32_t code)
{
    // The first letter sits in bits 16 to 23, so 0x525553 passes and 0x5255 does not.
    return (code & 0xFF0000u) != 0;
}

}  // namespace

txdesc49::txdesc49()
{
    set_tag(dvb_tag::country_availability);
    txdesc49::set_defaults();
}

void txdesc49::set_defaults()
{
    const uint8_t d[1] = {0xFF};
    set_payload(d, 1, true, false);
}

bool txdesc49::check(const uint8_t* data, int length, QString*) const
{
    return data && length >= 1 && (length - 1) % 3 == 0;
}

bool txdesc49_parse(const uint8_t* payload, int length, bool* allowed, QList<uint32_t>* codes)
{
    // The outputs are reset before the payload is tested, so a failed call leaves "allowed" and an
    // empty list.
    if (allowed)
        *allowed = true;
    if (codes)
        codes->clear();
    // The sign test matters: a length of -2 would pass the remainder test, as -3 % 3 is 0.
    if (!payload || length <= 0 || (length - 1) % 3 != 0)
        return false;
    if (allowed)
        *allowed = (payload[0] & 0x80) != 0;
    if (codes)
        for (int i = 1; i + 3 <= length; i += 3)
            codes->append(iso3166_code_pack3(reinterpret_cast<const char*>(payload + i)));
    return true;
}

txdesc49* txdesc49_build(bool allowed, const QList<uint32_t>& codes, QString* error)
{
    if (codes.size() > kMaxCodes) {
        if (error)
            *error = txdesc5D::tr("Дескриптор не может содержать более %1 элементов").arg(kMaxCodes);
        return nullptr;
    }
    // The two values differ only in the top bit, the one parse reads; the other seven go out as
    // ones.
    QByteArray payload(1, allowed ? char(0xFF) : char(0x7F));
    for (uint32_t code : codes) {
        if (!has_three_positions(code)) {
            if (error)
                *error = QCoreApplication::translate(
                    "tiso_3166", "Введите 3 латинских символа без пробелов в верхнем регистре\n"
                                 "или выберите страну из списка");
            return nullptr;
        }
        char buf[4] = {};
        payload.append(iso3166_code_to_chars(code, buf), 3);
    }
    // The object is created after the last check, so the error returns have nothing to free.
    auto* desc = new txdesc49;
    desc->set_payload(payload, true, false);
    return desc;
}

QString txdesc49_description()
{
    return txdesc5D::tr("Применяется для разрешения/запрещения приёма сервиса (программы) для разных "
                "стран<br>Используется в SDT и BAT.");
}
