#include "dvb/desc/tags/txdesc43.h"

#include "core/byte_order.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/attrs/dvb_bcd.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

constexpr uint8_t kTag = 0x43;
// 0,00001 GHz, 0,0 east, linear horizontal, DVB-S, auto, 0,0001 Msym/s, FEC_inner 0.
constexpr uint8_t kDefaults[txdvb_delivery_desc_size] = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                                         0x80, 0x00, 0x00, 0x00, 0x10};

class txdesc43_subitem : public txdvb_item_xdesc_detail
{
    Q_DECLARE_TR_FUNCTIONS(txdesc43_subitem)

public:
    txdesc43_subitem(int detail_id, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, detail_id, &context)
    {
    }
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        set_text_silently(caption_column, desc ? txdesc43_detail_caption(desc->payload(), desc->length(),
                                                            detail_kind())
                                  : QString());
    }

    static QString caption(const uint8_t* p, int detail_id);
};

QString txdesc43_subitem::caption(const uint8_t* p, int detail_id)
{
    const uint8_t flags = p[6];
    const bool s2 = flags & 0x04;
    switch (detail_id) {
    case 0x4301:
        return tr("Частота: %1 ГГц").arg(tcolor_delg::detail_caption(bcd_to_text(get_u32_be(p), 5)));
    case 0x4302:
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
        if (s2)
            return QStringLiteral("%1 %2").arg(
                tr("DVB-S2 roll-off фактор:"),
                tcolor_delg::detail_caption(roll_off_name((flags >> 3) & 3)));
        return QStringLiteral("%1 ---").arg(tr("DVB-S2 roll-off фактор:"));
    case 0x4306: {
        static const char* const names[] = {"auto", "QPSK", "8PSK", "16-QAM"};
        return tr("Тип модуляции: %1")
            .arg(tcolor_delg::detail_caption(QString::fromLatin1(names[flags & 3])));
    }
    case 0x4307: return tsymbolrate_edit::detail_text(get_u32_be(p + 7) >> 4);
    case 0x4308: return tfec_edit::detail_text(p[10] & 0x0F);
    default: return QString();
    }
}

}  // namespace

txdesc43::txdesc43()
{
    set_tag(kTag);
    txdesc43::set_defaults();
}

void txdesc43::set_defaults()
{
    set_payload(kDefaults, txdvb_delivery_desc_size, true);
}

bool txdesc43::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QList<txdvb_item*> txdesc43::detail_items(const txdvb_tree_context& context) const
{
    QList<txdvb_item*> items;
    if (!is_valid())
        return items;
    for (int id = 0x4301; id <= 0x4308; ++id)
        items.append(new txdesc43_subitem(id, context));
    return items;
}

QString txdesc43_detail_caption(const uint8_t* p, int length, int detail_id)
{
    if (!p || length != txdvb_delivery_desc_size)
        return QString();
    return txdesc43_subitem::caption(p, detail_id);
}

QString txdesc43_description()
{
    return txdesc43::tr("Задаёт параметры транспондера (частоту, поляризацию и др.) при вещании "
                        "через спутник.<br>Используется в NIT.");
}
