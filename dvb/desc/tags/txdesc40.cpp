#include "dvb/desc/tags/txdesc40.h"

#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"
#include "dvb/text/dvb_text.h"
#include "gui_base/common_ops.h"

namespace {

constexpr uint8_t kTag = 0x40;

class txdvb_item_xdecs_40_detail : public txdvb_item_xdesc_detail
{
public:
    explicit txdvb_item_xdecs_40_detail(const txdvb_tree_context& context)
        : txdvb_item_xdesc_detail(kTag, 0x4001, &context)
    {
    }
    void update_caption() override
    {
        const txdvb_desc* desc = descriptor();
        // The name comes from a stream or a file: shown as text, never as markup.
        set_text_silently(0, desc ? tcolor_delg::network_name_caption(
                                        html_escape_nbsp(txdesc40_name_text(desc)))
                                  : QString());
    }
};

}  // namespace

txdesc40::txdesc40()
{
    set_tag(kTag);
    txdesc40::set_defaults();
}

QList<txdvb_item*> txdesc40::detail_items(const txdvb_tree_context& context) const
{
    return {new txdvb_item_xdecs_40_detail(context)};
}

bool txdesc40::check(const uint8_t* data, int length, QString* error) const
{
    if (error) {
        error->clear();
        if (!data || length == 0)
            *error = tr("Название сети не задано");
    }
    return true;
}

QString txdesc40_name_text(const txdvb_desc* desc)
{
    if (!desc || desc->length() == 0)
        return {};
    return dvb_text_decode(desc->payload(), desc->length());
}

QString txdesc40_description()
{
    return txdesc40::tr(
        "<nobr>Задаёт название сети вещания.</nobr><br><nobr>Используется в NIT в цикле "
        "глобальных дескрипторов таблицы.</nobr>");
}
