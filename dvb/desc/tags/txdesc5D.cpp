/*
 * Reads and writes the list of multilingual service names. An entry is three language letters, a
 * length byte with the provider name, and a length byte with the service name. The element handles
 * one entry; txdesc5D_parse_elements and txdesc5D_build repeat that over a payload, and check
 * accepts what the parser can read in full.
 */
#include "dvb/desc/tags/txdesc5D.h"

#include "core/dvb_tag.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/text/dvb_text.h"

namespace {

// An entry adds five bytes to its names, three letters and two lengths, so 250 + 5 fills the 255
// bytes of a payload. The limit also keeps either length within one byte.
constexpr int kMaxNames = 250;

}  // namespace

bool txdesc5D_element::parse(const uint8_t* data, int length, int* consumed)
{
    if (consumed)
        *consumed = 0;
    // Five bytes are the smallest entry, with both names empty.
    if (!data || length < 5) {
        reset();
        return false;
    }
    const char chars[4] = {char(data[0]), char(data[1]), char(data[2]), 0};
    const int p = data[3];
    // This must hold before the second length at index 4 + p is read. With 12 bytes left and p = 7
    // that index is 11, the last byte, and s can then only be 0.
    if (length - 5 >= p) {
        const int s = data[4 + p];
        if (length - 5 - p >= s) {
            language = iso639_code_normalize(iso639_code_pack3(chars));
            provider_name = QByteArray(reinterpret_cast<const char*>(data + 4), p);
            service_name = QByteArray(reinterpret_cast<const char*>(data + 5 + p), s);
            if (consumed)
                *consumed = p + s + 5;
            return true;
        }
    }
    reset();
    return false;
}

QByteArray txdesc5D_element::encode(QString* error) const
{
    // Only the service name is required; an empty provider name is written as a zero length.
    if (service_name.isEmpty()) {
        if (error)
            *error = txdesc5D::tr("Не задано имя программы");
        return {};
    }
    if (service_name.size() + provider_name.size() > kMaxNames) {
        if (error)
            *error = txdesc5D::tr("Суммарная длина названия программы и провайдера\nне может "
                                  "превышать %1 байт в dvb-кодировке")
                         .arg(kMaxNames);
        return {};
    }
    char buf[4] = {};
    iso_code_to_chars3(language, buf);
    QByteArray out(buf, 3);
    out.append(char(provider_name.size()));
    out.append(provider_name);
    out.append(char(service_name.size()));
    out.append(service_name);
    return out;
}

QList<txdesc5D_element> txdesc5D_parse_elements(const uint8_t* data, int length)
{
    QList<txdesc5D_element> out;
    if (!data || length <= 4)
        return out;
    int offset = 0;
    while (length - offset > 4) {
        txdesc5D_element e;
        int consumed = 0;
        // One bad entry discards those already read. The zero test guarantees that the offset
        // moves forward and the loop ends.
        if (!e.parse(data + offset, length - offset, &consumed) || consumed == 0 ||
            consumed > length - offset)
            return {};
        out.append(e);
        offset += consumed;
    }
    // One to four bytes left over spoil the whole payload: a 12-byte entry in 14 bytes yields an
    // empty list.
    if (offset != length)
        return {};
    return out;
}

txdesc5D* txdesc5D_build(const QList<txdesc5D_element>& elements, QString* error)
{
    if (elements.isEmpty()) {
        if (error)
            *error = txdesc5D::tr("Дескриптор должен содержать хотя бы один элемент");
        return nullptr;
    }
    QByteArray payload;
    for (const txdesc5D_element& e : elements) {
        const QByteArray bytes = e.encode(error);
        // A valid entry has at least six bytes, so empty can only mean failure, and encode has
        // already set the reason.
        if (bytes.isEmpty())
            return nullptr;
        payload += bytes;
        // Tested after each entry, so two entries of 128 bytes stop here at 256.
        if (payload.size() > 255) {
            if (error)
                *error = txdesc5D::tr("Суммарная длина элементов дескриптора не может превышать "
                                      "%1 байт.\nПопробуйте удалить один из элементов.")
                             .arg(255);
            return nullptr;
        }
    }
    auto* desc = new txdesc5D;
    desc->set_payload(payload, true, false);
    return desc;
}

txdesc5D::txdesc5D()
{
    set_tag(dvb_tag::multilingual_service_name);
    txdesc5D::set_defaults();
}

bool txdesc5D::check(const uint8_t* data, int length, QString*) const
{
    // An empty payload is refused too, since it yields no entries. The error text is left as it
    // was.
    return !txdesc5D_parse_elements(data, length).isEmpty();
}

QString txdesc5D_description()
{
    return txdesc5D::tr("Применяется для определения имени программы/провайдера на разных "
                        "языках.<br>Используется в SDT.");
}
