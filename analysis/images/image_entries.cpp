/*
 * Builds tree entries for programmes, streams and PID pairs read from an image, and lets a drop
 * read the records and child rows back. The default factory creates an entry and hangs the given
 * rows below it; the three lookup functions find the reading interface of an arbitrary tree item.
 * Entries keep their own copy of the parameters, but descriptors and streams live only as child
 * rows, so the image_ getters walk the tree each time and return pointers the tree still owns.
 * Captions are derived from the stored parameters, the service name or the child count.
 */
#include "analysis/images/image_entries.h"

#include "dvb/desc/txdvb_desc.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/tcolor_delg.h"

namespace {

// Collects the direct descriptor children in row order, skipping other row types; a null item
// gives an empty list.
QList<txdvb_item_xdesc*> descriptor_children(const QTreeWidgetItem* item)
{
    QList<txdvb_item_xdesc*> rows;
    if (!item)
        return rows;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        if (child->type() == txdvb_type_xdesc)
            if (auto* row = dynamic_cast<txdvb_item_xdesc*>(child))
                rows.append(row);
    }
    return rows;
}

// Stateless, so one shared instance can serve every caller.
class default_factory : public txdvb_image_entry_factory
{
public:
    // The entry's constructor has already made the three parent rows, so this only fills them, in
    // list order. addChild passes ownership to the parent row, and Qt ignores an item that already
    // sits under another, so the rows must arrive detached.
    txdvb_item* new_programme(const s_program_params& params, const txdvb_tree_context* context,
                              const QList<txdvb_item_xdesc*>& pmt_descriptors,
                              const QList<txdvb_item_xdesc*>& sdt_descriptors,
                              const QList<txdvb_item*>& streams) const override
    {
        auto* entry = new txdvb_image_programme_entry(params, context);
        for (txdvb_item_xdesc* row : pmt_descriptors)
            entry->pmt_loop()->addChild(row);
        for (txdvb_item_xdesc* row : sdt_descriptors)
            entry->sdt_loop()->addChild(row);
        for (txdvb_item* stream : streams)
            entry->stream_parent()->addChild(stream);
        return entry;
    }

    // Descriptors go directly below the stream, with no loop row between as a programme has.
    txdvb_item* new_stream(const s_stream_params& params, const txdvb_tree_context* context,
                           const QList<txdvb_item_xdesc*>& descriptors) const override
    {
        auto* entry = new txdvb_image_stream_entry(params, context);
        for (txdvb_item_xdesc* row : descriptors)
            entry->addChild(row);
        return entry;
    }

    txdvb_item* new_pair(const s_ex_pidpair& params,
                         const txdvb_tree_context* context) const override
    {
        return new txdvb_image_pair_entry(params, context);
    }
};

}  // namespace

// The row type is shared with the multiplexer's own rows, so a matching type does not prove that
// the item has this interface. The dynamic_cast settles it and gives null when it does not; a null
// entry also gives null.
const txdvb_image_programme* txdvb_image_programme_of(const QTreeWidgetItem* entry)
{
    return entry && entry->type() == txdvb_type_program
               ? dynamic_cast<const txdvb_image_programme*>(entry)
               : nullptr;
}

const txdvb_image_stream* txdvb_image_stream_of(const QTreeWidgetItem* entry)
{
    return entry && entry->type() == txmuxer_type_stream
               ? dynamic_cast<const txdvb_image_stream*>(entry)
               : nullptr;
}

const txdvb_image_pair* txdvb_image_pair_of(const QTreeWidgetItem* entry)
{
    return entry && entry->type() == txmuxer_type_expair
               ? dynamic_cast<const txdvb_image_pair*>(entry)
               : nullptr;
}

const txdvb_image_entry_factory& txdvb_image_default_factory()
{
    // Created on the first call, with initialisation that C++ makes thread-safe, and kept until
    // the program ends, so callers may hold the reference.
    static const default_factory factory;
    return factory;
}

txdvb_image_loop_item::txdvb_image_loop_item(int type, int desc_context,
                                             const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(type, desc_context, context)
{
}

// A PMT row takes its PIDs from the programme entry above it, so its caption stays empty while it
// has no such parent. The stream list shows its child count and needs a new call after streams are
// added or removed.
void txdvb_image_loop_item::update_caption()
{
    const auto* programme = dynamic_cast<const txdvb_image_programme_entry*>(parent());
    QString caption;
    if (type() == txmuxer_type_stream_parent) {
        caption = tcolor_delg::streams_parent_caption(childCount());
    } else if (type() == txmuxer_type_pmt && programme) {
        // image_params returns by value, so this is a copy of the programme's record.
        const s_program_params p = programme->image_params();
        caption = tcolor_delg::pmt_caption(p.pmt_p, p.ipmt_p);
    }
    set_text_silently(caption_column, caption);
}

// The PMT and stream rows are made here, while the SDT row comes from the base class. They belong
// to the entry once added, so the raw pointers need no delete.
txdvb_image_programme_entry::txdvb_image_programme_entry(const s_program_params& params,
                                                         const txdvb_tree_context* context)
    : txdvb_item_program_base(context),
      m_params(params),
      m_pmt(new txdvb_image_loop_item(txmuxer_type_pmt, txdvb_ctx_pmt_program,
                                      tree_context())),
      m_streams(new txdvb_image_loop_item(txmuxer_type_stream_parent, txdvb_ctx_none,
                                          tree_context()))
{
    // The order of these calls fixes the order of the rows: SDT, PMT, streams.
    addChild(sdt_item());
    addChild(m_pmt);
    addChild(m_streams);
}

void txdvb_image_programme_entry::update_caption()
{
    // The name may come from any application: the builder escapes it.
    set_text_silently(caption_column, tcolor_delg::service_name_html(service_name()));
}

// Either sign is enough: the flag stored from the SDT or a CA descriptor.
bool txdvb_image_programme_entry::is_scrambled() const
{
    return m_params.sdt.free_ca_mode || has_ca_desc();
}

void txdvb_image_programme_entry::add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const
{
    // The input index is narrowed to 16 bits, so only values from 0 to 65535 pass unchanged.
    queries.add(uint16_t(input_index()), programme_number(), service_name());
}

QList<txdvb_item_xdesc*> txdvb_image_programme_entry::image_pmt_descriptors() const
{
    return descriptor_children(m_pmt);
}

QList<txdvb_item_xdesc*> txdvb_image_programme_entry::image_sdt_descriptors() const
{
    return descriptor_children(sdt_item());
}

// Returns plain items in row order; a caller gets at the record and descriptors of each through
// txdvb_image_stream_of.
QList<txdvb_item*> txdvb_image_programme_entry::image_streams() const
{
    QList<txdvb_item*> streams;
    for (int i = 0; i < m_streams->childCount(); ++i) {
        QTreeWidgetItem* child = m_streams->child(i);
        if (child->type() == txmuxer_type_stream)
            if (auto* stream = dynamic_cast<txdvb_item*>(child))
                streams.append(stream);
    }
    return streams;
}

// Being a descriptor parent itself, the stream gives its children the elementary-stream context,
// not the programme context used for the PMT loop.
txdvb_image_stream_entry::txdvb_image_stream_entry(const s_stream_params& params,
                                                   const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txmuxer_type_stream, txdvb_ctx_pmt_es, context),
      m_params(params)
{
}

void txdvb_image_stream_entry::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::stream_caption(m_params.pid, m_params.ipid,
                                                                  m_params.tp, m_params.in));
}

// Reads its own children, since the stream has no separate loop row.
QList<txdvb_item_xdesc*> txdvb_image_stream_entry::image_descriptors() const
{
    return descriptor_children(this);
}

txdvb_image_pair_entry::txdvb_image_pair_entry(const s_ex_pidpair& params,
                                               const txdvb_tree_context* context)
    : txdvb_item(txmuxer_type_expair, context), m_params(params)
{
}

// Built from the stored pair alone, so the caption does not depend on the parent or on children.
void txdvb_image_pair_entry::update_caption()
{
    set_text_silently(caption_column,
                      tcolor_delg::expair_caption(m_params.pid, m_params.ipid, m_params.in,
                                                  m_params.is_pcr, true));
}
