#include "dvb/desc/tags/txdesc58.h"

#include <cstring>

#include "core/byte_order.h"
#include "core/dvb_time.h"
#include "dvb/attrs/dvb_time_edits.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "dvb/items/txdvb_item_xdesc.h"
#include "dvb/tcolor_delg.h"
#include "gui_base/common_ops.h"

namespace {

constexpr uint8_t kTag = 0x58;
constexpr int kEntry = 13;

class fixed_caption_detail : public txdvb_item_xdesc_detail
{
public:
    fixed_caption_detail(int id, const QString& caption, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, id, &context), m_caption(caption)
    {
    }
    void update_caption() override { set_text_silently(0, m_caption); }

private:
    QString m_caption;
};

QString offset_caption(const QString& label, bool polarity, uint16_t offset)
{
    return QStringLiteral("%1: %2").arg(
        label, tcolor_delg::detail_caption(QStringLiteral("GMT %1%2").arg(
                   polarity ? QStringLiteral("-") : QStringLiteral("+"), time_offset_text(offset))));
}

}  // namespace

void txdesc58_element::reset()
{
    country = iso3166_code_parse3("RUS");
    region = 0;
    polarity = false;
    offset = 0;
    // 2010-01-01 00:00:00 UTC: MJD 55197, BCD 00 00 00
    const uint16_t mjd = uint16_t(dvbtime_day_to_mjd(dvbtime_date_to_day(1, 1, 2010)));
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
    region = bytes[3] >> 2;
    polarity = (bytes[3] & 0x01) != 0;
    offset = get_u16_be(bytes + 4);
    std::memcpy(time_of_change, bytes + 6, 5);
    next_offset = get_u16_be(bytes + 11);
    dvb_time t{};
    return dvbtime_from_utc5(time_of_change, &t) != 0;
}

bool txdesc58_element::encode(uint8_t* bytes) const
{
    if (!bytes)
        return false;
    bytes[0] = uint8_t((country >> 16) & 0xFF);
    bytes[1] = uint8_t((country >> 8) & 0xFF);
    bytes[2] = uint8_t(country & 0xFF);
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
    set_tag(kTag);
    txdesc58::set_defaults();
}

bool txdesc58::check(const uint8_t* data, int length, QString* error) const
{
    if (error)
        error->clear();
    return data && length > 0 && length % kEntry == 0;
}

QList<txdvb_item*> txdesc58::detail_items(const txdvb_tree_context& context) const
{
    if (!is_valid())
        return {};
    QList<txdvb_item*> out;
    for (int i = 0; i + kEntry <= length(); i += kEntry) {
        txdesc58_element e;
        e.parse(payload() + i);
        // The code comes from the stream: shown as text.
        auto* country = new fixed_caption_detail(
            0x5801,
            tr("Страна") + QStringLiteral(": ") +
                tcolor_delg::detail_caption(html_escape_nbsp(iso_code_to_qstring(e.country))) +
                QStringLiteral(" (") + tiso_3166::display_name(e.country) + QLatin1Char(')'),
            context);
        country->addChild(new fixed_caption_detail(
            0x5802,
            tr("Идентификатор региона") + QStringLiteral(": ") +
                tcolor_delg::detail_caption(QString::number(e.region)),
            context));
        // Each row its own id: before and after the change are told apart by it.
        country->addChild(new fixed_caption_detail(
            0x5803, offset_caption(tr("Местное время до перевода часов"), e.polarity, e.offset),
            context));
        bool ok = false;
        const QDateTime when = utc5_to_qdatetime(e.time_of_change, &ok);
        const QString when_text = ok && when.isValid()
                                      ? when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                      : QString();
        country->addChild(new fixed_caption_detail(
            0x5805,
            QStringLiteral("%1: %2").arg(tr("Время перевода часов (по Гринвичу)"),
                                         tcolor_delg::detail_caption(when_text)),
            context));
        country->addChild(new fixed_caption_detail(
            0x5804,
            offset_caption(tr("Местное время после перевода часов"), e.polarity, e.next_offset),
            context));
        out << country;
    }
    return out;
}

QString txdesc58_description()
{
    return txdesc58::tr("Применяется для определения часовых поясов.<br>Используется в TOT.");
}
