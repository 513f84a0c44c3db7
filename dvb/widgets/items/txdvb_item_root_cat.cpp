/*
 * Implements the root rows of the CAT and the TOT, whose children are descriptor rows. The CAT row
 * is loaded from a service list, can be turned back into a record, and reports the PIDs whose
 * bitrate is measured for it. The TOT row only loads its descriptors and shows their count.
 */
#include "dvb/widgets/items/txdvb_item_root_cat.h"

#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/tcolor_delg.h"

int txdvb_item_table_unit_input(const txdvb_item* row)
{
    return row->tree_context()->output_side ? -1 : row->input_index();
}

txdvb_item_root_cat::txdvb_item_root_cat(const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_root_cat, txdvb_ctx_cat, context)
{
}

txdvb_item_root_cat* txdvb_item_root_cat::create(const svc_list* list,
                                                 const txdvb_tree_context* context)
{
    // Both magic numbers are checked before a row is allocated, so a refusal leaves nothing to
    // free.
    if (!list || list->magic != SVC_LIST_MAGIC || !list->cat || list->cat->magic != SVC_CAT_MAGIC)
        return nullptr;
    auto* row = new txdvb_item_root_cat(context);
    row->load_table(list->cat);
    return row;
}

svc_cat* txdvb_item_root_cat::cat_record(bool next) const
{
    svc_cat* record = svc_cat_new();
    if (!record)
        return nullptr;
    record->cat_vn = next ? dvb_version_next(version()) : dvb_version_valid(version());
    record->descs = txdvb_item::desc_list_record(this);
    return record;
}

void txdvb_item_root_cat::collect_pids(Baudrates::BaudUnitsMap& units)
{
    units.clear();
    // collect_desc_pids clears the map itself, so the CAT's own unit has to be inserted after it.
    txdvb_item::collect_desc_pids(this, units);
    // On the output side -1 becomes 4294967295 here, a key that no real input index shares.
    const auto input = uint32_t(txdvb_item_table_unit_input(this));
    Baudrates::insertUnit(units,
                          Baudrates::BaudUnit(this, Baudrates::BaudUnitId(input, SVC_PID_CAT, 0)));
}

void txdvb_item_root_cat::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::cat_root_caption(childCount()));
}

void txdvb_item_root_cat::on_reset()
{
    // The children go first so that the caption written below counts zero descriptors.
    delete_children();
    set_version(0);
    update_caption();
}

txdvb_item_root_tot::txdvb_item_root_tot(const svc_tot* record, const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_root_tot, txdvb_ctx_tot, context)
{
    load_desc_loop(record);
}

void txdvb_item_root_tot::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::tot_root_caption(childCount()));
}
