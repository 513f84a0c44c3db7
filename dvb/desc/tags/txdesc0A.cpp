/*
 * Sets the tag and default payload of the ISO 639 language descriptor, tests payload sizes and
 * names audio types. The constructor sets the tag and then loads one default element. The two name
 * functions need no descriptor object: one returns translated text, the other fixed English.
 */
#include "dvb/desc/tags/txdesc0A.h"

#include "core/dvb_tag.h"

txdesc0A::txdesc0A()
{
    set_tag(dvb_tag::iso_639_language);
    txdesc0A::set_defaults();
}

void txdesc0A::set_defaults()
{
    // The ASCII letters "zxx" and audio type 0, the same values a fresh txdesc0A_element holds.
    const uint8_t d[4] = {0x7A, 0x78, 0x78, 0x00};
    set_payload(d, 4, true, false);
}

bool txdesc0A::check(const uint8_t* data, int length, QString* error) const
{
    if (error)
        error->clear();
    // At least one whole element is needed: 8 bytes pass, 0 and 6 fail. The error text stays empty
    // on failure too, so only the result tells.
    return data && length > 0 && length % 4 == 0;
}

QString txdesc0A_audio_type_name(int first, int)
{
    const char* names[] = {
        QT_TRANSLATE_NOOP("txdesc0A_audiotype_edit", "Не заданы (undefined)"),
        QT_TRANSLATE_NOOP("txdesc0A_audiotype_edit", "Языковой контент отсутствует (clean effects)"),
        QT_TRANSLATE_NOOP("txdesc0A_audiotype_edit", "Для людей с ослабленным слухом (hearing impaired)"),
        QT_TRANSLATE_NOOP("txdesc0A_audiotype_edit",
                          "Для людей с ослабленным зрением (visual impaired commentary)"),
        QT_TRANSLATE_NOOP("txdesc0A_audiotype_edit", "Зарезервировано (reserved)"),
    };
    // Index 4 takes every value outside 0..3, negative ones included, which keeps the array access
    // in bounds.
    const int i = first >= 0 && first <= 3 ? first : 4;
    return QCoreApplication::translate("txdesc0A_audiotype_edit", names[i]);
}

QString txdesc0A_audio_type_english_name(int audio_type)
{
    switch (audio_type) {
    case 0: return QStringLiteral("undefined");
    case 1: return QStringLiteral("clean effects");
    case 2: return QStringLiteral("hearing impaired");
    case 3: return QStringLiteral("visual impaired commentary");
    default: return QStringLiteral("reserved");
    }
}

QString txdesc0A_description()
{
    return txdesc0A::tr(
        "Применяется для определения языка (языков) элементарных потоков или программ. Содержит "
        "идентификаторы языка (языков) согласно ISO639-2, а также специальные признаки "
        "элементарных потоков (программ).<br>Используется в PMT.");
}
