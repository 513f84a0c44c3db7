/*
 * Gives the row of a programme's SDT descriptors its fixed caption and its reset behaviour.
 */
#include "dvb/widgets/items/txdvb_item_sdt.h"

#include <QCoreApplication>

#include "dvb/desc/txdvb_desc.h"

txdvb_item_sdt::txdvb_item_sdt(const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_sdt, txdvb_ctx_sdt, context)
{
}

void txdvb_item_sdt::update_caption()
{
    set_text_silently(caption_column,
                      QCoreApplication::translate("txdvb_item_sdt", "Информация из SDT"));
}

void txdvb_item_sdt::on_reset()
{
    // Only the descriptor rows go; this row stays for load_service() to refill.
    delete_children();
}
