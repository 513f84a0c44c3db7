/*
 * Supplies the shared behaviour of the SI tree rows: the copied tree context, the depth-first
 * search for a descriptor by tag, and the free functions that walk a subtree to reset, clear or
 * show bitrates and to rebuild captions. Each walk handles the children before the item itself and
 * reaches the row classes through the virtual on_reset, update_caption and update_tooltip.
 */
#include "dvb/widgets/items/txdvb_item.h"

#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

// The loop reads the live child count, so f must not add or remove children of item, or rows would
// be skipped.
template <typename F>
void for_children(txdvb_item* item, F f)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (auto* child = dynamic_cast<txdvb_item*>(item->child(i)))
            f(child);
}

void write_bitrate_text(txdvb_item* item)
{
    item->set_text_silently(txdvb_item::bitrate_column,
                            tcolor_delg::bitrate_pair_text(item->average_bitrate,
                                                           item->maximum_bitrate));
}

}  // namespace

// The context is copied, so the caller's pointer has to stay valid only during this call.
txdvb_item::txdvb_item(int type, const txdvb_tree_context* context)
    : ttreewidget_item(type), m_context(context ? *context : txdvb_tree_context())
{
}

txdvb_item::~txdvb_item() = default;

int txdvb_item::input_index() const
{
    return m_context.input_index;
}

void txdvb_item::update_tooltip() {}

void txdvb_item::on_reset() {}

bool txdvb_item::is_nit_actual() const
{
    return type() == txdvb_type_nit_actual;
}

txdvb_item* txdvb_item::owning_desc_item() const
{
    return dynamic_cast<txdvb_item*>(find_ancestor(txdvb_type_xdesc));
}

txdvb_item* txdvb_item::find_desc_item(uint8_t tag, bool native_only)
{
    // The static_cast relies on the type number alone: a row may carry txdvb_type_xdesc only if it
    // is a txdvb_item_xdesc. A descriptor row that does not match still has its children searched.
    if (type() == txdvb_type_xdesc) {
        if (const txdvb_desc* desc = static_cast<txdvb_item_xdesc*>(this)->descriptor())
            if (desc->tag() == tag && (!native_only || desc->is_native()))
                return this;
    }
    for (int i = 0; i < childCount(); ++i)
        if (auto* child = dynamic_cast<txdvb_item*>(this->child(i)))
            if (txdvb_item* found = child->find_desc_item(tag, native_only))
                return found;
    return nullptr;
}

txdvb_desc* txdvb_item::find_desc(uint8_t tag, bool native_only)
{
    txdvb_item* row = find_desc_item(tag, native_only);
    // find_desc_item returns only rows whose type and descriptor it has checked, so the cast holds
    // and the descriptor is not null.
    return row ? static_cast<txdvb_item_xdesc*>(row)->descriptor() : nullptr;
}

void ttreewidget_item_reset_bitrates(txdvb_item* item, bool recurse)
{
    if (!item)
        return;
    if (recurse)
        for_children(item, [](txdvb_item* c) { ttreewidget_item_reset_bitrates(c, true); });
    // This comes after the walk over the children because an override may delete them, as the CAT
    // row does.
    item->on_reset();
    item->average_bitrate = item->maximum_bitrate = -1;
}

void ttreewidget_item_clear_bitrates(txdvb_item* item, bool recurse, bool blank)
{
    if (!item)
        return;
    if (recurse)
        for_children(item, [blank](txdvb_item* c) { ttreewidget_item_clear_bitrates(c, true, blank); });
    item->average_bitrate = item->maximum_bitrate = -1;
    // Without blank, the column keeps its old text although the stored values are already -1.
    if (blank)
        write_bitrate_text(item);
}

void ttreewidget_item_show_bitrates(txdvb_item* item, bool recurse)
{
    if (!item)
        return;
    if (recurse)
        for_children(item, [](txdvb_item* c) { ttreewidget_item_show_bitrates(c, true); });
    write_bitrate_text(item);
}

void ttreewidget_item_update_captions(txdvb_item* item, bool recurse)
{
    if (!item)
        return;
    if (recurse)
        for_children(item, [](txdvb_item* c) { ttreewidget_item_update_captions(c, true); });
    item->update_caption();
}

void ttreewidget_item_refresh(txdvb_item* item, bool recurse, bool bitrates)
{
    if (!item)
        return;
    if (recurse)
        for_children(item, [bitrates](txdvb_item* c) { ttreewidget_item_refresh(c, true, bitrates); });
    // With bitrates false the column is left alone, which suits callers that changed only ids or
    // captions.
    if (bitrates)
        write_bitrate_text(item);
    item->update_caption();
    item->update_tooltip();
}
