// The detail rows of the registered tags, in tag order. Captions that come from the stream
// (names, codes) are shown as text, never as markup.
#include "dvb/widgets/desc/tags/txdvb_desc_rows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIcon>

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/attrs/dvb_bcd.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/text/dvb_text.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/widgets/attrs/dvb_time_edits.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/common_ops.h"
#include "gui_base/ticon_store.h"

namespace {

// A caption fixed when the row is made, written again on every refresh.
class fixed_caption_detail : public txdvb_item_xdesc_detail
{
public:
    // The caption is worked out by the row maker and copied here, so a later change to the
    // descriptor does not reach this row until the rows are made again.
    fixed_caption_detail(uint8_t tag, int id, const QString& caption,
                         const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(tag, id, &context), m_caption(caption)
    {
    }
    void update_caption() override { set_text_silently(0, m_caption); }

private:
    QString m_caption;
};

// 0x09: the CA PID row of a CA descriptor.
class txdvb_item_xdecs_ca_detail : public txdvb_item_xdesc_detail
{
public:
    explicit txdvb_item_xdecs_ca_detail(const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(dvb_tag::ca, 0, &context)
    {
    }
    void update_caption() override
    {
        // The descriptor is fetched at each refresh and nothing of it is kept, so the caption
        // follows the current one. Without a descriptor the text becomes empty instead of keeping
        // an old caption.
        const txdvb_desc* desc = descriptor();
        set_text_silently(0, desc ? tcolor_delg::ca_detail_caption(desc) : QString());
    }
};

// 0x0A: a language element and, below it, its audio type.
class txdesc0A_audio_type_subitem : public txdvb_item_xdesc_detail
{
public:
    // Keeps a copy of the type byte, so a refresh needs neither the payload nor the parent
    // language row.
    txdesc0A_audio_type_subitem(uint8_t audio_type, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(dvb_tag::iso_639_language, 0x0A02, &context), m_type(audio_type)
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
        : txdvb_item_xdesc_detail(dvb_tag::iso_639_language, 0x0A01, &context)
    {
        // Copies the whole four-byte element: three characters of language code, then the audio
        // type, which the row below shows.
        for (int i = 0; i < 4; ++i)
            m_bytes[i] = element[i];
    }
    void update_caption() override
    {
        // The name lookup takes a zero-terminated string, so the audio type in the fourth byte is
        // replaced by the terminator.
        const char chars[4] = {char(m_bytes[0]), char(m_bytes[1]), char(m_bytes[2]), 0};
        // The three texts go in with a single arg call, which fills the markers in one pass. With
        // chained calls a "%3" inside the code from the stream would be taken for a marker.
        set_text_silently(0, QStringLiteral("%1 - '%2'   (%3)")
                                 .arg(txdesc0A::tr("Язык"),
                                      html_escape_nbsp(iso_code_bytes_to_qstring(m_bytes)),
                                      tiso_639::display_name_of_chars(chars)));
    }

private:
    uint8_t m_bytes[4];
};

// 0x40: the network name.
class txdvb_item_xdecs_40_detail : public txdvb_item_xdesc_detail
{
public:
    explicit txdvb_item_xdecs_40_detail(const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(dvb_tag::network_name, 0x4001, &context)
    {
    }
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        set_text_silently(0, desc ? tcolor_delg::network_name_caption(
                                        html_escape_nbsp(txdesc40_name_text(desc)))
                                  : QString());
    }
};

// 0x43, 0x44 and 0x5A: one row per field, read from the descriptor row at each refresh (the
// row may have been given another descriptor).
class delivery_subitem : public txdvb_item_xdesc_detail
{
public:
    using caption_fn = QString (*)(const uint8_t*, int, int);

    // One class serves the three delivery tags: the caption function knows the payload layout, and
    // the detail id tells it which field to write.
    delivery_subitem(uint8_t tag, int detail_id, caption_fn caption,
                     const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(tag, detail_id, &context), m_caption(caption)
    {
    }
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        // The caption function gets payload and length unchecked and answers an empty string
        // itself when the length is wrong.
        set_text_silently(caption_column,
                          desc ? m_caption(desc->payload(), desc->length(), detail_kind())
                               : QString());
    }

private:
    caption_fn m_caption;
};

// Makes one row for every id from first_id to last_id, both included, or no rows for an invalid
// descriptor. The tag is the high byte of the id, so 0x4301 >> 8 gives 0x43; both bounds must
// therefore belong to the same tag.
QList<txdvb_item*> delivery_rows(const txdvb_desc& desc, int first_id, int last_id,
                                 delivery_subitem::caption_fn caption,
                                 const txdvb_tree_context& context)
{
    QList<txdvb_item*> items;
    if (!desc.is_valid())
        return items;
    for (int id = first_id; id <= last_id; ++id)
        items.append(new delivery_subitem(uint8_t(first_id >> 8), id, caption, context));
    return items;
}

// Not a tree row, only a holder for tr(). The class name is the translation context, so renaming
// it would detach the existing translations.
class txdesc43_subitem
{
    Q_DECLARE_TR_FUNCTIONS(txdesc43_subitem)

public:
    static QString caption(const uint8_t* p, int detail_id);
};

// Reads fixed offsets up to p[10] without a check of its own; txdesc43_detail_caption tests
// pointer and length before calling it.
QString txdesc43_subitem::caption(const uint8_t* p, int detail_id)
{
    // This byte packs five fields: bit 7 east or west, bits 6-5 polarisation, bits 4-3 roll-off,
    // bit 2 DVB-S2, bits 1-0 modulation type. For example 0xA1 is east, vertical (index 1), DVB-S
    // and QPSK (index 1).
    const uint8_t flags = p[6];
    const bool s2 = flags & 0x04;
    switch (detail_id) {
    case 0x4301:
        // Eight BCD digits in GHz with five decimals: the bytes 01 17 57 25 stand for 11.75725
        // GHz.
        return tr("Частота: %1 ГГц").arg(tcolor_delg::detail_caption(bcd_to_text(get_u32_be(p), 5)));
    case 0x4302:
        // Four BCD digits with one decimal: 0x0192 stands for 19.2 degrees. The direction is not
        // in these digits but in the top bit of the flags.
        return tr("Орбитальная позиция: %1%2 %3")
            .arg(tcolor_delg::detail_caption(bcd_to_text(get_u16_be(p + 4), 1)), QChar(0x00B0),
                 (flags & 0x80) ? tr("В.Д.") : tr("З.Д."));
    case 0x4303: {
        const QString names[] = {tr("линейная горизонтальная"), tr("линейная вертикальная"),
                                 tr("круговая левая"), tr("круговая правая")};
        return tr("Поляризация: %1").arg(tcolor_delg::detail_caption(names[(flags >> 5) & 3]));
    }
    case 0x4304:
        return tr("Вид модуляции: %1")
            .arg(tcolor_delg::detail_caption(s2 ? QStringLiteral("DVB-S2")
                                                : QStringLiteral("DVB-S")));
    case 0x4305:
        // The roll-off bits are read only when the DVB-S2 bit is set; for DVB-S the row stays in
        // place and shows dashes.
        if (s2)
            return QStringLiteral("%1 %2").arg(
                tr("DVB-S2 roll-off фактор:"),
                tcolor_delg::detail_caption(roll_off_name((flags >> 3) & 3)));
        return QStringLiteral("%1 ---").arg(tr("DVB-S2 roll-off фактор:"));
    case 0x4306: {
        // The table needs all four entries, because the two-bit mask can yield any index from 0 to
        // 3.
        static const char* const names[] = {"auto", "QPSK", "8PSK", "16-QAM"};
        return tr("Тип модуляции: %1")
            .arg(tcolor_delg::detail_caption(QString::fromLatin1(names[flags & 3])));
    }
    // The symbol rate is the upper 28 bits of bytes 7 to 10 and the inner FEC the lower four. The
    // bytes 02 75 00 03 give the BCD digits 0275000, which is 27.5 Msymbol/s, and FEC code 3.
    case 0x4307: return tsymbolrate_edit::detail_text(get_u32_be(p + 7) >> 4);
    case 0x4308: return tfec_edit::detail_text(p[10] & 0x0F);
    default: return QString();
    }
}

// Like txdesc43_subitem, a holder for the translation context and not a row; it works on parsed
// fields instead of raw bytes.
class txdesc5A_subitem
{
    Q_DECLARE_TR_FUNCTIONS(txdesc5A_subitem)

public:
    static QString caption(const txdesc5A_params& p, int detail_id);
};

// The texts must be Latin-1 and are shown untranslated.
QString bit_text(uint8_t bit, const char* one, const char* zero)
{
    return QString::fromLatin1(bit ? one : zero);
}

QString txdesc5A_subitem::caption(const txdesc5A_params& p, int detail_id)
{
    switch (detail_id) {
    case 0x5A01: return tdvb_t_frequency_edit::detail_text(p.centre_frequency);
    case 0x5A02: return tbandwidth_edit::detail_text(p.bandwidth);
    case 0x5A03:
        return tr("Приоритет: %1").arg(tcolor_delg::detail_caption(bit_text(p.priority, "1", "0")));
    case 0x5A04:
        // Time slicing and MPE-FEC are signalled by a zero bit, the reverse of the other-frequency
        // flag below, so the texts for one and zero must not be swapped to match it.
        return tr("Временные интервалы: %1")
            .arg(tcolor_delg::detail_caption(bit_text(p.time_slicing, "1 (not used)", "0 (used)")));
    case 0x5A05:
        return tr("MPE-FEC: %1")
            .arg(tcolor_delg::detail_caption(bit_text(p.mpe_fec, "1 (not used)", "0 (used)")));
    case 0x5A06: return tconstellation_edit::detail_text(p.constellation);
    case 0x5A07: return thierarchy_information_edit::detail_text(p.hierarchy);
    // The two code rates share one caption function; true selects the high priority stream and
    // false the low priority one.
    case 0x5A08: return tcoderate_fec_edit::detail_text(true, p.code_rate_hp);
    case 0x5A09: return tcoderate_fec_edit::detail_text(false, p.code_rate_lp);
    case 0x5A0A: return tguard_interval_edit::detail_text(p.guard_interval);
    case 0x5A0B: return ttransmission_mode_edit::detail_text(p.transmission_mode);
    case 0x5A0C:
        return tr("Другие частоты: %1")
            .arg(tcolor_delg::detail_caption(bit_text(p.other_frequency, "1 (used)", "0 (not used)")));
    default: return QString();
    }
}

// 0x58: a country row with region, offsets and time of change below it.
QString offset_caption(const QString& label, bool polarity, uint16_t offset)
{
    // A set polarity means a negative offset. The offset is BCD hours and minutes, so 0x0300
    // stands for three hours, and with polarity set it is shown after "GMT -".
    return QStringLiteral("%1: %2").arg(
        label, tcolor_delg::detail_caption(QStringLiteral("GMT %1%2").arg(
                   polarity ? QStringLiteral("-") : QStringLiteral("+"), time_offset_text(offset))));
}

// 0x5D: a name or code from the stream after its label.
QString labelled(const QString& label, const QString& outside_text)
{
    // Escaping comes before detail_caption, so it touches only the text from the stream and not
    // what detail_caption may put around it.
    return label + QStringLiteral(": ") + tcolor_delg::detail_caption(html_escape_nbsp(outside_text));
}

// 0x5F: the specifier, rebuilt every time so that it follows the display format.
class txdesc5FSubitem : public txdvb_item_xdesc_detail
{
public:
    // The value is taken when the row is made; a refresh rebuilds only its text, so a changed
    // descriptor needs a new row.
    txdesc5FSubitem(uint32_t value, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(dvb_tag::private_data_specifier, 0, &context), m_value(value)
    {
    }
    void update_caption() override { set_text_silently(0, txdesc5F_caption(m_value)); }

private:
    uint32_t m_value;
};

}  // namespace

// The descriptor serves only for the validity test here; the row looks up its own descriptor when
// the caption is written.
QList<txdvb_item*> txdesc09_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    if (!desc.is_valid())
        return {};
    return {new txdvb_item_xdecs_ca_detail(context)};
}

QList<txdvb_item*> txdesc0A_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    if (!desc.is_valid())
        return {};
    QList<txdvb_item*> out;
    // Steps through whole four-byte elements and ignores an incomplete tail: a length of 10 gives
    // elements at 0 and 4, and the last two bytes are skipped. An empty payload gives no rows.
    for (int i = 0; i + 4 <= desc.length(); i += 4) {
        auto* lang = new txdesc0A_language_type_subitem(desc.payload() + i, context);
        // The audio row hangs below its language row, so only the language rows go into the list
        // that the caller takes over.
        lang->addChild(new txdesc0A_audio_type_subitem(desc.payload()[i + 3], context));
        out << lang;
    }
    return out;
}

QList<txdvb_item*> txdesc40_detail_items(const txdvb_desc&, const txdvb_tree_context& context)
{
    return {new txdvb_item_xdecs_40_detail(context)};
}

QList<txdvb_item*> txdesc43_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    // The id range has to match the cases in txdesc43_subitem::caption: an id without a case would
    // give a row with an empty caption, and a case beyond the range would never get a row.
    return delivery_rows(desc, 0x4301, 0x4308, txdesc43_detail_caption, context);
}

QString txdesc43_detail_caption(const uint8_t* p, int length, int detail_id)
{
    // The length must be exactly the fixed size, since the captions read at fixed offsets up to
    // the last byte.
    if (!p || length != txdvb_delivery_desc_size)
        return QString();
    return txdesc43_subitem::caption(p, detail_id);
}

QList<txdvb_item*> txdesc44_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    return delivery_rows(desc, 0x4401, 0x4405, txdesc44_detail_caption, context);
}

QString txdesc44_detail_caption(const uint8_t* p, int length, int detail_id)
{
    if (!p || length != txdvb_delivery_desc_size)
        return QString();
    // Holds two fields: the upper 28 bits are the symbol rate and the lower four the inner FEC.
    // The bytes 00 69 00 0F give the BCD digits 0069000, which is 6.9 Msymbol/s, and FEC code 15.
    const uint32_t rate_fec = get_u32_be(p + 7);
    switch (detail_id) {
    case 0x4401: return tcable_frequency_edit::detail_text(get_u32_be(p));
    // Only the low half of byte 5 is the outer FEC, so the high half is masked off.
    case 0x4402: return tcable_fec_outer_edit::detail_text(p[5] & 0x0F);
    case 0x4403: return tcable_modulation_type_edit::detail_text(p[6]);
    case 0x4404: return tsymbolrate_edit::detail_text(rate_fec >> 4);
    case 0x4405: return tfec_edit::detail_text(rate_fec & 0x0F);
    default: return QString();
    }
}

QList<txdvb_item*> txdesc49_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    bool allowed = true;
    QList<uint32_t> codes;
    // The payload is parsed only after the validity test has passed. An empty country list gives
    // no rows at all, so a heading without countries never appears.
    if (!desc.is_valid() || !txdesc49_parse(desc.payload(), desc.length(), &allowed, &codes) ||
        codes.isEmpty())
        return {};
    // One flag covers the whole descriptor, so a single heading says whether the service is
    // allowed or denied, and the countries become its children.
    auto* head = new fixed_caption_detail(
        0x49, 0x4901,
        allowed ? txdesc5D::tr("Разрешить сервис для стран") : txdesc5D::tr("Запретить сервис для стран"),
        context);
    head->set_icon_silently(0, QIcon(ticon_store::instance().pixmap(
                                   allowed ? QStringLiteral("plus_circle")
                                           : QStringLiteral("semaphore_red"))));
    for (uint32_t code : codes) {
        const QString caption = tcolor_delg::detail_caption(
            html_escape_nbsp(iso_code_to_qstring(code) + QStringLiteral(" (") +
                             tiso_3166::display_name(code) + QLatin1Char(')')));
        // The country rows share one id, which tells the kind of row and not which country it is.
        head->addChild(new fixed_caption_detail(0x49, 0x4902, caption, context));
    }
    return {head};
}

QList<txdvb_item*> txdesc58_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    // Size of one entry: country 3 bytes, region and polarity 1, offset 2, time of change 5, next
    // offset 2.
    constexpr int kEntry = 13;
    if (!desc.is_valid())
        return {};
    QList<txdvb_item*> out;
    // Only whole entries are read: a length of 26 gives two countries, a length of 20 gives one
    // and leaves the last seven bytes out.
    for (int i = 0; i + kEntry <= desc.length(); i += kEntry) {
        // The parsed entry lives for one pass only; the rows keep finished strings and never refer
        // back to it.
        txdesc58_element e;
        e.parse(desc.payload() + i);
        auto* country = new fixed_caption_detail(
            0x58, 0x5801,
            txdesc58::tr("Страна") + QStringLiteral(": ") +
                tcolor_delg::detail_caption(html_escape_nbsp(iso_code_to_qstring(e.country))) +
                QStringLiteral(" (") + tiso_3166::display_name(e.country) + QLatin1Char(')'),
            context);
        country->addChild(new fixed_caption_detail(
            0x58, 0x5802,
            txdesc58::tr("Идентификатор региона") + QStringLiteral(": ") +
                tcolor_delg::detail_caption(QString::number(e.region)),
            context));
        // Each row its own id: before and after the change are told apart by it.
        country->addChild(new fixed_caption_detail(
            0x58, 0x5803,
            offset_caption(txdesc58::tr("Местное время до перевода часов"), e.polarity, e.offset),
            context));
        // A time that cannot be converted leaves the value empty but keeps the row, so a country
        // has four children in either case.
        bool ok = false;
        const QDateTime when = utc5_to_qdatetime(e.time_of_change, &ok);
        const QString when_text = ok && when.isValid()
                                      ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                      : QString();
        // The rows are added in reading order: offset before, moment of change, offset after. The
        // ids do not follow that order, so 0x5805 comes ahead of 0x5804.
        country->addChild(new fixed_caption_detail(
            0x58, 0x5805,
            QStringLiteral("%1: %2").arg(txdesc58::tr("Время перевода часов (по Гринвичу)"),
                                         tcolor_delg::detail_caption(when_text)),
            context));
        // The entry has one polarity for both offsets, so the sign here is the same as in the row
        // before the change.
        country->addChild(new fixed_caption_detail(
            0x58, 0x5804,
            offset_caption(txdesc58::tr("Местное время после перевода часов"), e.polarity,
                           e.next_offset),
            context));
        out << country;
    }
    return out;
}

QList<txdvb_item*> txdesc5A_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    // Twelve rows, whose ids must match the cases in txdesc5A_subitem::caption.
    return delivery_rows(desc, 0x5A01, 0x5A0C, txdesc5A_detail_caption, context);
}

QString txdesc5A_detail_caption(const uint8_t* payload, int length, int detail_id)
{
    if (!payload || length != txdvb_delivery_desc_size)
        return QString();
    txdesc5A_params p;
    // The parser is given no length, so the size test above has to come first.
    p.parse(payload);
    return txdesc5A_subitem::caption(p, detail_id);
}

QList<txdvb_item*> txdesc5D_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    QList<txdvb_item*> out;
    // The parser decides how many language rows there are; when it finds no elements the list
    // stays empty.
    for (const txdesc5D_element& e : txdesc5D_parse_elements(desc.payload(), desc.length())) {
        const QString code = iso_code_to_qstring(e.language);
        auto* lang = new fixed_caption_detail(
            0x5D, 0x5D01,
            txdesc5D::tr("Язык") + QStringLiteral(": ") +
                tcolor_delg::detail_caption(html_escape_nbsp(code)) + QStringLiteral(" (") +
                tiso_639::display_name(e.language) + QLatin1Char(')'),
            context);
        // The name is decoded from its DVB character coding first and escaped afterwards in
        // labelled, because escaping works on the decoded text.
        lang->addChild(new fixed_caption_detail(
            0x5D, 0x5D02,
            labelled(txdesc5D::tr("Название программы"), dvb_text_decode(e.service_name)),
            context));
        lang->addChild(new fixed_caption_detail(
            0x5D, 0x5D03, labelled(txdesc5D::tr("Провайдер"), dvb_text_decode(e.provider_name)),
            context));
        out << lang;
    }
    return out;
}

QList<txdvb_item*> txdesc5F_detail_items(const txdvb_desc& desc, const txdvb_tree_context& context)
{
    if (!desc.is_valid())
        return {};
    // Reads four payload bytes, so the validity test has to precede it.
    return {new txdesc5FSubitem(get_u32_be(desc.payload()), context)};
}
