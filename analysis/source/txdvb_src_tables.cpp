/*
 * Holds the CAT and NIT rows of one input: load builds them from a service list, and add_tables
 * writes their records back into one. Either row can be missing, so the methods test each pointer
 * before using it. Both pointers refer to children of this row and are valid only until on_reset
 * deletes them.
 */
#include "analysis/source/txdvb_src_items.h"

#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "dvb/widgets/items/txdvb_item_root_cat.h"
#include "dvb/widgets/items/txdvb_item_root_nit.h"
#include "dvb/widgets/tcolor_delg.h"

txdvb_item_src_root_tables::txdvb_item_src_root_tables(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_root_tables, context)
{
}

void txdvb_item_src_root_tables::load(const svc_list* list)
{
    // Clearing comes before the list is checked, so a null list or a wrong magic leaves the row
    // empty instead of showing earlier tables.
    on_reset();
    if (!list || list->magic != SVC_LIST_MAGIC)
        return;
    m_cat = txdvb_item_root_cat::create(list, tree_context());
    m_pid10 = txdvb_item_table10_parent::create(list, tree_context());
    if (m_cat)
        addChild(m_cat);
    if (m_pid10)
        addChild(m_pid10);
}

void txdvb_item_src_root_tables::add_tables(svc_list* list) const
{
    // Without a CAT row, list->cat keeps what the caller put there; the NIT fields behave alike.
    if (m_cat)
        list->cat = m_cat->cat_record(false);
    if (m_pid10) {
        list->nit_actual = m_pid10->nit_record(true);
        list->nit_other = m_pid10->nit_record(false);
    }
}

QTreeWidgetItem* txdvb_item_src_root_tables::cat_row() const
{
    return m_cat;
}

void txdvb_item_src_root_tables::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::tables_root_caption());
}

void txdvb_item_src_root_tables::on_reset()
{
    delete_children();
    m_cat = nullptr;
    m_pid10 = nullptr;
}

void txdvb_item_src_root_tables::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    if (!m_cat && !m_pid10)
        return;
    Baudrates::BaudUnitsMap part;
    Baudrates::BaudUnitIds ids;
    const uint32_t input = uint32_t(input_index());
    if (m_cat) {
        m_cat->collect_pids(part);
        Baudrates::mergeUnits(units, part);
        ids.insert(Baudrates::BaudUnitId(input, SVC_PID_CAT, 0));
    }
    if (m_pid10) {
        m_pid10->collect_pids(part);
        Baudrates::mergeUnits(units, part);
        ids.insert(Baudrates::BaudUnitId(input, SVC_PID_NIT, 0));
    }
    Baudrates::insertUnit(units,
                          Baudrates::BaudUnit(const_cast<txdvb_item_src_root_tables*>(this), ids));
}
