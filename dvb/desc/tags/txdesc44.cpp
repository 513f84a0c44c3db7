#include "dvb/desc/tags/txdesc44.h"

#include "core/byte_order.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

namespace {

constexpr uint8_t kTag = 0x44;
// 0,0001 MHz, FEC_outer 0 under reserved ones, modulation 0, 0,0001 Msym/s, FEC_inner 0.
constexpr uint8_t kDefaults[txdvb_delivery_desc_size] = {0x00, 0x00, 0x00, 0x01, 0xFF, 0xF0,
                                                         0x00, 0x00, 0x00, 0x00, 0x10};

class txdesc44_subitem : public txdvb_item_xdesc_detail
{
public:
    txdesc44_subitem(int detail_id, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, detail_id, &context)
    {
    }
    // Read from the descriptor row at each refresh: the row may have been given another one.
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        set_text_silently(caption_column, desc ? txdesc44_detail_caption(desc->payload(), desc->length(),
                                                            detail_kind())
                                  : QString());
    }
};

}  // namespace

bool txdvb_delivery_desc_check(const uint8_t* data, int length, QString* error)
{
    if (error)
        error->clear();
    return data && length == txdvb_delivery_desc_size;
}

txdesc44::txdesc44()
{
    set_tag(kTag);
    txdesc44::set_defaults();
}

void txdesc44::set_defaults()
{
    set_payload(kDefaults, txdvb_delivery_desc_size, true);
}

bool txdesc44::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QList<txdvb_item*> txdesc44::detail_items(const txdvb_tree_context& context) const
{
    QList<txdvb_item*> items;
    if (!is_valid())
        return items;
    for (int id = 0x4401; id <= 0x4405; ++id)
        items.append(new txdesc44_subitem(id, context));
    return items;
}

QString txdesc44_detail_caption(const uint8_t* p, int length, int detail_id)
{
    if (!p || length != txdvb_delivery_desc_size)
        return QString();
    const uint32_t rate_fec = get_u32_be(p + 7);
    switch (detail_id) {
    case 0x4401: return tcable_frequency_edit::detail_text(get_u32_be(p));
    case 0x4402: return tcable_fec_outer_edit::detail_text(p[5] & 0x0F);
    case 0x4403: return tcable_modulation_type_edit::detail_text(p[6]);
    case 0x4404: return tsymbolrate_edit::detail_text(rate_fec >> 4);
    case 0x4405: return tfec_edit::detail_text(rate_fec & 0x0F);
    default: return QString();
    }
}

QString txdesc44_description()
{
    return txdesc44::tr("Задаёт параметры транспондера (частоту, тип модуляции и др.) при "
                        "вещании по кабельной сети.<br>Используется в NIT.");
}
