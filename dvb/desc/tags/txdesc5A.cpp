#include "dvb/desc/tags/txdesc5A.h"

#include "core/byte_order.h"
#include "dvb/widgets/attrs/delivery_edits.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

constexpr uint8_t kTag = 0x5A;

class txdesc5A_subitem : public txdvb_item_xdesc_detail
{
    Q_DECLARE_TR_FUNCTIONS(txdesc5A_subitem)

public:
    txdesc5A_subitem(int detail_id, const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, detail_id, &context)
    {
    }
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        set_text_silently(caption_column, desc ? txdesc5A_detail_caption(desc->payload(), desc->length(),
                                                            detail_kind())
                                  : QString());
    }

    static QString caption(const txdesc5A_params& p, int detail_id);
};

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
        return tr("Временные интервалы: %1")
            .arg(tcolor_delg::detail_caption(bit_text(p.time_slicing, "1 (not used)", "0 (used)")));
    case 0x5A05:
        return tr("MPE-FEC: %1")
            .arg(tcolor_delg::detail_caption(bit_text(p.mpe_fec, "1 (not used)", "0 (used)")));
    case 0x5A06: return tconstellation_edit::detail_text(p.constellation);
    case 0x5A07: return thierarchy_information_edit::detail_text(p.hierarchy);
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

}  // namespace

void txdesc5A_params::parse(const uint8_t* p)
{
    reset();
    if (!p)
        return;
    centre_frequency = get_u32_be(p);
    bandwidth = p[4] >> 5;
    priority = (p[4] >> 4) & 1;
    time_slicing = (p[4] >> 3) & 1;
    mpe_fec = (p[4] >> 2) & 1;
    constellation = p[5] >> 6;
    hierarchy = (p[5] >> 3) & 7;
    code_rate_hp = p[5] & 7;
    code_rate_lp = p[6] >> 5;
    guard_interval = (p[6] >> 3) & 3;
    transmission_mode = (p[6] >> 1) & 3;
    other_frequency = p[6] & 1;
}

void txdesc5A_params::encode(uint8_t* out) const
{
    if (!out)
        return;
    put_u32_be(out, centre_frequency);
    out[4] = uint8_t((bandwidth << 5) | 0x03 | (priority ? 0x10 : 0) | (time_slicing ? 0x08 : 0) |
                     (mpe_fec ? 0x04 : 0));
    out[5] = uint8_t((constellation << 6) | ((hierarchy & 7) << 3) | (code_rate_hp & 7));
    out[6] = uint8_t((code_rate_lp << 5) | ((guard_interval & 3) << 3) |
                     ((transmission_mode & 3) << 1) | (other_frequency ? 0x01 : 0));
    out[7] = out[8] = out[9] = out[10] = 0xFF;
}

txdesc5A::txdesc5A()
{
    set_tag(kTag);
    txdesc5A::set_defaults();
}

void txdesc5A::set_defaults()
{
    uint8_t bytes[txdvb_delivery_desc_size];
    txdesc5A_params().encode(bytes);
    set_payload(bytes, txdvb_delivery_desc_size, true);
}

bool txdesc5A::check(const uint8_t* data, int length, QString* error) const
{
    return txdvb_delivery_desc_check(data, length, error);
}

QList<txdvb_item*> txdesc5A::detail_items(const txdvb_tree_context& context) const
{
    QList<txdvb_item*> items;
    if (!is_valid())
        return items;
    for (int id = 0x5A01; id <= 0x5A0C; ++id)
        items.append(new txdesc5A_subitem(id, context));
    return items;
}

QString txdesc5A_detail_caption(const uint8_t* payload, int length, int detail_id)
{
    if (!payload || length != txdvb_delivery_desc_size)
        return QString();
    txdesc5A_params p;
    p.parse(payload);
    return txdesc5A_subitem::caption(p, detail_id);
}

QString txdesc5A_description()
{
    return txdesc5A::tr("Задаёт параметры транспондера (частоту, ширину спектра и др.) при "
                        "наземном вещании.<br>Используется в NIT.");
}
