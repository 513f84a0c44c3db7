/*
 * Turns the descriptor loops of service records into tree rows and back again. On loading, a list
 * is walked record by record; each record that converts becomes a descriptor owned by one row,
 * which then builds its detail rows. On saving, the rows are walked in order and fresh records are
 * appended to a new list. Detail rows keep no pointer to the descriptor but find it through their
 * ancestors on demand. The same rows also yield the CA PID units used for bitrates.
 */
#include "dvb/widgets/items/txdvb_item_xdesc.h"

#include <cstring>

#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/tcolor_delg.h"

txdvb_item_xdesc::txdvb_item_xdesc(const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_xdesc, context)
{
}

txdvb_item_xdesc::~txdvb_item_xdesc()
{
    delete m_desc;
}

txdvb_item_xdesc* txdvb_item_xdesc::create(const txdvb_desc* desc,
                                           const txdvb_tree_context* context)
{
    auto* row = new txdvb_item_xdesc(context);
    // The new row holds no descriptor yet, so set_desc() takes the context from the one passed in.
    row->set_desc(desc);
    return row;
}

txdvb_item_xdesc* txdvb_item_xdesc::create_from_record(const svc_desc* record, int desc_context,
                                                       const txdvb_tree_context* context)
{
    txdvb_desc* desc = txdvb_desc_from_si_record(record);
    if (!desc)
        return nullptr;
    // The tree context may be null; a default one then decides the side and the input.
    const txdvb_tree_context ctx = context ? *context : txdvb_tree_context();
    desc->set_context(desc_context);
    desc->set_output_flag(ctx.output_side);
    // The reference is read back and only its input may change, so the PID set by the conversion
    // survives.
    txdvb_pid_ref ref = desc->pid_ref();
    ref.input_index = ctx.output_side ? record->in : ctx.input_index;
    desc->set_pid_ref(ref);
    auto* row = new txdvb_item_xdesc(&ctx);
    // The row takes over the new descriptor directly; going through set_desc() would copy it once
    // more and leave this one to be deleted.
    row->m_desc = desc;
    row->refresh_details();
    return row;
}

void txdvb_item_xdesc::set_desc(const txdvb_desc* desc)
{
    // Must be read before the delete. A row holding context 16 that is given a descriptor with
    // context 8 stays at 16, while an empty row takes 8. Setting null therefore also forgets the
    // context, and the next descriptor brings its own.
    const int context = m_desc ? m_desc->context() : desc ? desc->context() : 0;
    delete m_desc;
    m_desc = nullptr;
    if (desc) {
        m_desc = txdvb_desc_create(desc->tag());
        m_desc->assign(*desc);
        m_desc->set_context(context);
    }
    refresh_details();
}

void txdvb_item_xdesc::set_desc_context(int context)
{
    if (m_desc)
        m_desc->set_context(context);
}

void txdvb_item_xdesc::set_desc_output_flag(int flag)
{
    if (m_desc)
        m_desc->set_output_flag(flag);
}

void txdvb_item_xdesc::refresh_details()
{
    QTreeWidget* tree = treeWidget();
    // Taken before the children are deleted, because afterwards childCount() is 0 and the test
    // would fail. A row outside a tree has no expansion state to keep.
    const bool expanded = childCount() > 0 && tree && isExpanded();
    delete_children();
    update_tooltip();
    for (txdvb_item* r : txdvb_desc_detail_items(m_desc, *tree_context()))
        addChild(r);
    if (expanded && childCount() > 0 && tree)
        setExpanded(true);
}

void txdvb_item_xdesc::update_caption()
{
    set_text_silently(caption_column,
                      m_desc ? tcolor_delg::descriptor_caption(m_desc, true, false, false)
                             : QString());
}

QVariant txdvb_item_xdesc::data(int column, int role) const
{
    if (role != Qt::ToolTipRole || column != caption_column)
        return txdvb_item::data(column, role);
    // An empty string is returned here instead of asking the base class, so such rows show no tool
    // tip.
    if (!m_desc || !m_desc->is_native() || !txdvb_desc_has_description(m_desc->tag()))
        return QString();
    return QStringLiteral("<nobr>%1</nobr>%2")
        .arg(tcolor_delg::descriptor_title(m_desc->tag(), m_desc->context(), true, true, true),
             txdvb_desc_description(m_desc->tag()));
}

txdvb_item_xdesc_detail::txdvb_item_xdesc_detail(uint8_t tag, int kind,
                                                 const txdvb_tree_context* context)
    : txdvb_item(txdvb_type_xdesc_detail, context), m_tag(tag), m_kind(kind)
{
}

// Looked up at each call, so a replaced descriptor is seen at once. The descriptor row is tried
// first; the output tree's holder is asked only when there is no such ancestor. The tag comparison
// keeps a detail row from reading a payload of a different layout.
txdvb_desc* txdvb_item_xdesc_detail::descriptor() const
{
    txdvb_desc* desc = nullptr;
    if (auto* row = dynamic_cast<txdvb_item_xdesc*>(find_ancestor(txdvb_type_xdesc)))
        desc = row->descriptor();
    else if (auto* holder =
                 dynamic_cast<txdvb_descriptor_holder*>(find_ancestor(DescriptorType)))
        desc = holder->held_descriptor();
    if (!desc || !desc->is_native() || desc->tag() != m_tag)
        return nullptr;
    return desc;
}

txdvb_item_xdesc_parent::txdvb_item_xdesc_parent(int type, int desc_context,
                                                 const txdvb_tree_context* context)
    : txdvb_item(type, context), m_desc_context(desc_context)
{
}

void txdvb_item_xdesc_parent::add_desc_items(const clist_item* list)
{
    delete_children();
    for (txdvb_item_xdesc* row : desc_items_from_list(list, m_desc_context, tree_context()))
        addChild(row);
}

QList<txdvb_item_xdesc*> txdvb_item_xdesc_parent::desc_items_from_list(
    const clist_item* list, int desc_context, const txdvb_tree_context* context)
{
    QList<txdvb_item_xdesc*> rows;
    for (const clist_item* it = list; it; it = clist_next(it)) {
        const svc_desc* record = svc_item_desc(it);
        if (!record)
            break;
        if (txdvb_item_xdesc* row = txdvb_item_xdesc::create_from_record(record, desc_context,
                                                                         context))
            rows << row;
    }
    return rows;
}

void txdvb_item_xdesc_parent::add_desc_pids(QSet<uint16_t>& pids) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->type() != txdvb_type_xdesc)
            continue;
        if (const txdvb_desc* desc = txdvb_item_descriptor(child(i)))
            desc->add_pids(pids);
    }
}

void txdvb_item_xdesc_parent::collect_pids(Baudrates::BaudUnitsMap& units)
{
    units.clear();
    txdvb_item::collect_desc_pids(this, units);
}

void txdvb_item_xdesc_parent::load_table(const svc_cat* record)
{
    // Everything is reset before the magic check, so a null or foreign record leaves an empty
    // table instead of the previous one.
    delete_children();
    average_bitrate = maximum_bitrate = -1;
    m_version = 0;
    if (!record || record->magic != SVC_CAT_MAGIC)
        return;
    m_version = uint8_t(record->cat_vn);
    add_desc_items(record->descs);
}

void txdvb_item_xdesc_parent::load_desc_loop(const svc_tot* record)
{
    delete_children();
    if (record && record->magic == SVC_TOT_MAGIC)
        add_desc_items(record->descs);
}

svc_tot* txdvb_item_xdesc_parent::desc_loop_record() const
{
    svc_tot* record = svc_tot_new();
    // A loop without descriptor rows still gives a record, with a null list.
    if (record)
        record->descs = txdvb_item::desc_list_record(this);
    return record;
}

void txdvb_item_xdesc_parent::load_service(const svc_service* record)
{
    delete_children();
    if (record && record->magic == SVC_SERVICE_MAGIC && record->sdt_descs)
        add_desc_items(record->sdt_descs);
}

// Unlike txdvb_item_xdesc_detail::descriptor(), this checks neither tag nor registration and does
// not consult a txdvb_descriptor_holder, so a detail row below an output tree DescriptorType row
// gives null.
txdvb_desc* txdvb_item_descriptor(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    if (item->type() == txdvb_type_xdesc) {
        auto* row = dynamic_cast<const txdvb_item_xdesc*>(item);
        return row ? row->descriptor() : nullptr;
    }
    if (item->type() == txdvb_type_xdesc_detail) {
        auto* detail = dynamic_cast<const txdvb_item_xdesc_detail*>(item);
        auto* row = detail ? dynamic_cast<txdvb_item_xdesc*>(detail->find_ancestor(txdvb_type_xdesc))
                           : nullptr;
        return row ? row->descriptor() : nullptr;
    }
    return nullptr;
}

svc_desc* txdvb_item::desc_record(const QTreeWidgetItem* row)
{
    // The type is tested first because txdvb_item_descriptor() also resolves detail rows, which
    // must not produce records of their own.
    const txdvb_desc* desc = row && row->type() == txdvb_type_xdesc ? txdvb_item_descriptor(row)
                                                                    : nullptr;
    if (!desc)
        return nullptr;
    svc_desc* record = nullptr;
    if (svc_desc_new(desc->tag(), desc->length(), &record) != 0 || !record) {
        svc_desc_free(record);
        return nullptr;
    }
    // An empty payload may have a null pointer, which memcpy does not allow even for zero bytes.
    if (desc->length())
        std::memcpy(record->data, desc->payload(), desc->length());
    // The source input and PID travel with the record; create_from_record() reads the input back
    // on the output side.
    record->in = desc->pid_ref().input_index;
    record->ipid = desc->pid_ref().pid;
    return record;
}

clist_item* txdvb_item::desc_list_record(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    clist_item* list = nullptr;
    svc_list_appender descs(&list);
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->type() != txdvb_type_xdesc)
            continue;
        svc_desc* record = desc_record(item->child(i));
        if (!record)
            continue;
        // The list owns a record only once it has been added. A refused one is freed here and the
        // walk goes on with the next row.
        if (descs.add(record) != 0)
            svc_desc_free(record);
    }
    return list;
}

void txdvb_item::collect_desc_pids(const QTreeWidgetItem* item, Baudrates::BaudUnitsMap& units)
{
    units.clear();
    if (!item)
        return;
    for (int i = 0; i < item->childCount(); ++i) {
        auto* row = dynamic_cast<const txdvb_item_xdesc*>(item->child(i));
        if (!row || row->type() != txdvb_type_xdesc)
            continue;
        // txdvb_item_ca_pid_unit() clears the map it is given, so each row needs its own; passing
        // units directly would keep only the last row's result.
        Baudrates::BaudUnitsMap one;
        txdvb_item_ca_pid_unit(row, one);
        Baudrates::mergeUnits(units, one);
    }
}

void txdvb_item_ca_pid_unit(const txdvb_item_xdesc* row, Baudrates::BaudUnitsMap& units)
{
    units.clear();
    if (!row)
        return;
    const txdvb_desc* desc = row->descriptor();
    // The unit is attached to the first detail row, so a CA_descriptor without details has nothing
    // to carry it.
    if (!desc || desc->tag() != dvb_tag::ca || row->childCount() == 0)
        return;
    const txdvb_tree_context& ctx = *row->tree_context();
    uint16_t pid = dvb_null_pid;
    int input = -1;
    if (ctx.output_side == 0) {
        if (!desc->parse_ca(nullptr, &pid, nullptr))
            return;
        input = row->input_index();
    } else if (ctx.output_side == 1) {
        // The payload is not consulted here. If it names PID 0x0500 but the descriptor comes from
        // PID 0x0123 on input 2, the unit is for input 2 and PID 0x0123, where the data actually
        // arrives.
        pid = desc->pid_ref().pid;
        input = desc->pid_ref().input_index;
    } else {
        return;
    }
    // Inputs count from 0: with an input_count of 4, inputs 0 to 3 pass, while -1 and 4 give no
    // unit.
    if (!dvb_pid_is_usable(pid) || input < 0 || input >= ctx.input_count)
        return;
    QTreeWidgetItem* first = row->child(0);
    Baudrates::insertUnit(units, Baudrates::BaudUnit(first, Baudrates::BaudUnitId(uint32_t(input), pid, 0)));
}
