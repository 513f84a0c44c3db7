#include "dvb/desc/tags/txdesc0A.h"

#include "core/xdvb_io_params.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "gui_base/common_ops.h"

namespace {

constexpr uint8_t kTag = 0x0A;

class txdesc0A_audio_type_subitem : public txdvb_item_xdesc_detail
{
public:
    txdesc0A_audio_type_subitem(uint8_t audio_type, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, 0x0A02, &context), m_type(audio_type)
    {
    }
    void update_caption() override
    {
        set_text_silently(0, QStringLiteral("%1 - %2 (%3)")
                                 .arg(QCoreApplication::translate("txdesc0A_audiotype_edit",
                                                                  "Специальные признаки"),
                                      xdvb_format_common_u8(m_type),
                                      txdesc0A_audio_type_english_name(m_type)));
    }

private:
    uint8_t m_type;
};

class txdesc0A_language_type_subitem : public txdvb_item_xdesc_detail
{
public:
    txdesc0A_language_type_subitem(const uint8_t* element, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, 0x0A01, &context)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[i] = element[i];
    }
    void update_caption() override
    {
        const char chars[4] = {char(m_bytes[0]), char(m_bytes[1]), char(m_bytes[2]), 0};
        // The code comes from the stream: shown as text, never as markup.
        set_text_silently(0, QStringLiteral("%1 - '%2'   (%3)")
                                 .arg(txdesc0A::tr("Язык"),
                                      html_escape_nbsp(iso_code_bytes_to_qstring(m_bytes)),
                                      tiso_639::display_name_of_chars(chars)));
    }

private:
    uint8_t m_bytes[4];
};

}  // namespace

txdesc0A::txdesc0A()
{
    set_tag(kTag);
    txdesc0A::set_defaults();
}

void txdesc0A::set_defaults()
{
    const uint8_t d[4] = {0x7A, 0x78, 0x78, 0x00};
    set_payload(d, 4, true, false);
}

bool txdesc0A::check(const uint8_t* data, int length, QString* error) const
{
    if (error)
        error->clear();
    return data && length > 0 && length % 4 == 0;
}

QList<txdvb_item*> txdesc0A::detail_items(const txdvb_tree_context& context) const
{
    if (!is_valid())
        return {};
    QList<txdvb_item*> out;
    for (int i = 0; i + 4 <= length(); i += 4) {
        auto* lang = new txdesc0A_language_type_subitem(payload() + i, context);
        lang->addChild(new txdesc0A_audio_type_subitem(payload()[i + 3], context));
        out << lang;
    }
    return out;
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
