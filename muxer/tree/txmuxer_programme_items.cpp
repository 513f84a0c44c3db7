/*
 * Converts between service-list records and the rows that show one output programme, and keeps
 * those rows' captions in step with its parameters. The programme row holds the parameters; its
 * source, number, PCR and PMT lines keep none and look them up through their programme ancestor
 * each time a caption is made. Records come in through the two from_record functions, which test a
 * magic value before building rows, and go out through the to_record methods, which allocate new
 * records. Storing parameters repaints nothing by itself, so set_params_ex stores first and then
 * refreshes the lines that depend on them.
 */
#include "muxer/tree/txmuxer_items.h"

#include <cstdlib>
#include <cstring>

#include "core/dvb_tag.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdesc48_build.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/items/tsdt_service_params_dlg.h"
#include "dvb/widgets/tcolor_delg.h"

// The programme rows of the output tree: the programme with its fixed lines and its streams.

namespace {

// 7 and 6 differ only in the lowest bit; the two upper bits are written for both states.
constexpr uint32_t kProgrammeOn = 7;   // uf of a checked programme
constexpr uint32_t kProgrammeOff = 6;

// The cast also gives null for a programme row of another class, so each caption method tests the
// result before it reads params().
txmuxer_item_program* programme_above(const QTreeWidgetItem* item)
{
    return dynamic_cast<txmuxer_item_program*>(find_ancestor(item, txdvb_type_program));
}

// A null item gives an empty list, because the loop tests it before each step. Children of other
// classes are left out, and the rows still belong to the tree.
QList<txdvb_item_xdesc*> desc_children(const QTreeWidgetItem* item)
{
    QList<txdvb_item_xdesc*> out;
    for (int i = 0; item && i < item->childCount(); ++i)
        if (auto* d = dynamic_cast<txdvb_item_xdesc*>(item->child(i)))
            out << d;
    return out;
}

}  // namespace

// ---- programme lines ----

txmuxer_item_src::txmuxer_item_src(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_src, context)
{
}

void txmuxer_item_src::update_caption()
{
    const txmuxer_item_program* p = programme_above(this);
    QString text;
    if (p) {
        const s_program_params& params = p->params();
        // One unsigned comparison rejects both ends of the range: with four inputs, 3 passes, 4
        // fails, and -1 fails too because it turns into 4294967295.
        if (uint32_t(params.in) < uint32_t(tree_context()->input_count))
            text = tcolor_delg::source_caption(params.utf8_src_name, params.in, params.ipn);
        else
            text = tcolor_delg::unknown_source_caption();
    }
    // A line with no programme above it gets an empty text, which also wipes an earlier caption.
    set_text_silently(caption_column, text);
}

txmuxer_item_pn::txmuxer_item_pn(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_pn, context)
{
}

// The caption shows the service type as well, so this line has to be refreshed when the service
// descriptor changes and not only when the number does; set_service_descriptor does that.
void txmuxer_item_pn::update_caption()
{
    const txmuxer_item_program* p = programme_above(this);
    set_text_silently(caption_column,
                      p ? tcolor_delg::programme_caption(p->params().pn, p->params().ipn,
                                                         p->service_type())
                        : QString());
}

txmuxer_item_pcr::txmuxer_item_pcr(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_pcr, context)
{
}

// The input index is part of this caption, which is why set_params_ex counts a change of input as
// a change of PCR.
void txmuxer_item_pcr::update_caption()
{
    const txmuxer_item_program* p = programme_above(this);
    set_text_silently(caption_column,
                      p ? tcolor_delg::pcr_caption(p->params().pcr_p, p->params().ipcr_p,
                                                   p->params().in)
                        : QString());
}

txmuxer_item_pmt::txmuxer_item_pmt(const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txmuxer_type_pmt, txdvb_ctx_pmt_program, context)
{
}

void txmuxer_item_pmt::update_caption()
{
    const txmuxer_item_program* p = programme_above(this);
    set_text_silently(caption_column,
                      p ? tcolor_delg::pmt_caption(p->params().pmt_p, p->params().ipmt_p)
                        : QString());
}

// ---- streams ----

txmuxer_item_stream::txmuxer_item_stream(const s_stream_params& key,
                                         const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txmuxer_type_stream, txdvb_ctx_pmt_es, context), m_key(key)
{
    // A new row starts out ticked; txmuxer_item_stream_from_record replaces this afterwards with
    // the state from the record.
    set_checked_silently(true);
}

// The new record passes to the caller, which must free it with svc_stream_free if no list takes
// it. Null means it could not be created.
svc_stream* txmuxer_item_stream::to_record() const
{
    svc_stream* s = svc_stream_new(m_key.tp, m_key.pid, txdvb_item::desc_list_record(this));
    if (!s)
        return nullptr;
    // Only the enabled state goes back out. Other flag bits of a loaded record are not kept by the
    // row, so they do not survive a round trip.
    s->uf = is_checked() ? SVC_UF_ENABLED : 0;
    // The index is cut to 16 bits, so it must not exceed 32767 to come back unchanged.
    s->in = int16_t(m_key.in);
    s->ipid = m_key.ipid;
    return s;
}

void txmuxer_item_stream::update_caption()
{
    set_text_silently(caption_column,
                      tcolor_delg::stream_caption(m_key.pid, m_key.ipid, m_key.tp, m_key.in));
}

QList<txdvb_item_xdesc*> txmuxer_item_stream::image_descriptors() const
{
    return desc_children(this);
}

// Gives null for a null record or a wrong magic value; otherwise the caller receives a new row
// that has no parent yet.
txmuxer_item_stream* txmuxer_item_stream_from_record(const svc_stream* record,
                                                     const txdvb_tree_context* context)
{
    if (!record || record->magic != SVC_STREAM_MAGIC)
        return nullptr;
    s_stream_params key;
    key.in = record->in;
    key.ipid = record->ipid;
    key.pid = record->pid;
    key.tp = uint8_t(record->tp);
    // An input that does not exist falls back to 0 instead of rejecting the stream: with four
    // inputs, 3 stays and 7 becomes 0. Without a context one input is assumed, so every index ends
    // up as 0.
    if (uint32_t(key.in) >= uint32_t(context ? context->input_count : 1))
        key.in = 0;
    auto* row = new txmuxer_item_stream(key, context);
    // Has to follow construction, because the constructor ticks the row.
    row->set_checked_silently(record->uf & SVC_UF_ENABLED);
    row->add_desc_items(record->descs);
    return row;
}

QList<txmuxer_item_stream*> txmuxer_streams_from_records(const clist_item* list,
                                                         const txdvb_tree_context* context)
{
    QList<txmuxer_item_stream*> rows;
    for (const clist_item* it = list; it; it = clist_next(it)) {
        const svc_stream* s = svc_item_stream(it);
        // A node without a stream ends the walk, so whatever follows it in the list is not loaded.
        if (!s)
            break;
        rows << txmuxer_item_stream_from_record(s, context);
    }
    return rows;
}

txmuxer_item_stream_parent::txmuxer_item_stream_parent(const txdvb_tree_context* context)
    : txmuxer_item(txmuxer_type_stream_parent, context)
{
}

// Replaces the rows instead of adding to them; pointers to the former stream rows are invalid
// afterwards.
void txmuxer_item_stream_parent::load(const clist_item* streams)
{
    delete_children();
    for (txmuxer_item_stream* row : txmuxer_streams_from_records(streams, tree_context()))
        addChild(row);
}

// Builds the list in row order and hands it to the caller. With no stream rows the result is null,
// which stands for an empty list.
clist_item* txmuxer_item_stream_parent::to_records() const
{
    clist_item* list = nullptr;
    svc_list_appender out(&list);
    for (int i = 0; i < childCount(); ++i) {
        const auto* row = dynamic_cast<const txmuxer_item_stream*>(child(i));
        if (!row)
            continue;
        svc_stream* s = row->to_record();
        // A nonzero result means the list did not take the record, so it still belongs to this
        // loop and is freed here.
        if (s && out.add(s) != 0)
            svc_stream_free(s);
    }
    return list;
}

void txmuxer_item_stream_parent::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::streams_parent_caption(childCount()));
}

// ---- programme ----

txmuxer_item_program::txmuxer_item_program(const s_program_params& params,
                                           const txdvb_tree_context* context)
    : txdvb_item_program_base(context), m_params(params)
{
    m_params.normalize(tree_context()->input_count);
    // The other methods use m_pn, m_pmt, m_pcr and m_streams without testing them, so the lines
    // must exist before anything else touches the row.
    build_children();
    set_checked_silently(true);
}

void txmuxer_item_program::build_children()
{
    // The SDT loop belongs to the base for the row's life; every other line is made anew.
    txdvb_item_sdt* sdt = sdt_item();
    // The SDT row is taken out first, since delete_children would destroy it together with the
    // others. The index test covers the case where it is not attached at the moment.
    if (const int at = indexOfChild(sdt); at >= 0)
        takeChild(at);
    delete_children();
    // The old pointers are dead after delete_children, so each of these members has to be assigned
    // again before it is used.
    m_src = new txmuxer_item_src(tree_context());
    m_pn = new txmuxer_item_pn(tree_context());
    m_pmt = new txmuxer_item_pmt(tree_context());
    m_pcr = new txmuxer_item_pcr(tree_context());
    m_streams = new txmuxer_item_stream_parent(tree_context());
    // The SDT row itself survives a rebuild but its descriptors do not; load_descriptors fills
    // them in again from a record.
    sdt->delete_children();
    addChildren({m_src, m_pn, sdt, m_pmt, m_pcr, m_streams});
}

void txmuxer_item_program::params_ex(s_program_params_ex* out) const
{
    if (!out)
        return;
    // Assigns only the base part of the extended structure; the names and the type are not stored
    // in m_params and are read from the service descriptor below.
    static_cast<s_program_params&>(*out) = m_params;
    // If the lookup leaves this at -1, the caller sees a negative type, which set_params_ex turns
    // into 1.
    int type = -1;
    service_name_bytes(&type, &out->service_name, &out->provider_name);
    out->service_type = type;
}

// Names and type end up in the service descriptor, everything else in m_params. The row refreshes
// at the end depend on both being in place already.
void txmuxer_item_program::set_params_ex(const s_program_params_ex& params)
{
    // Both comparisons must come before the assignment to m_params, which overwrites the old
    // values. The PMT is compared by pmt_p, but the PCR by ipcr_p and the input, so a new pcr_p
    // alone updates the caption and keeps the bitrates.
    const bool pmt_changed = params.pmt_p != m_params.pmt_p;
    const bool pcr_changed = params.ipcr_p != m_params.ipcr_p || params.in != m_params.in;
    m_params = static_cast<const s_program_params&>(params);
    // Types outside 0 to 254 become 1: both -1 and 255 are stored as 1, while 254 is kept.
    const int type = params.service_type < 0 || params.service_type > 254 ? 1 : params.service_type;
    QString dropped;
    txdesc48* desc = txdesc48_build(uint8_t(type), params.service_name, params.provider_name,
                                    &dropped);
    if (desc) {
        // The descriptor is cloned in there, so this function still owns desc and deletes it. The
        // call also refreshes the number line, which the other branch has to do itself.
        set_service_descriptor(desc);
        delete desc;
    } else {
        // Names too long for a descriptor: the old one stays.
        ttreewidget_item_refresh(m_pn, false, false);
    }
    ttreewidget_item_refresh(m_src, false, false);
    ttreewidget_item_refresh(sdt_item(), true, false);
    // Bitrates are dropped only when the PID moved; changing just a name leaves them on show.
    if (pmt_changed)
        ttreewidget_item_clear_bitrates(m_pmt, false, false);
    ttreewidget_item_refresh(m_pmt, false, pmt_changed);
    if (pcr_changed)
        ttreewidget_item_clear_bitrates(m_pcr, false, false);
    ttreewidget_item_refresh(m_pcr, false, pcr_changed);
    ttreewidget_item_refresh(m_streams, false, false);
}

// Replaces the first service descriptor of the SDT loop or adds one if there is none. The argument
// stays with the caller, and a null or a descriptor with another tag is refused without touching
// the rows.
bool txmuxer_item_program::set_service_descriptor(const txdvb_desc* desc)
{
    if (!desc || desc->tag() != dvb_tag::service)
        return false;
    txdvb_desc* copy = txdvb_desc_clone(desc);
    if (!copy)
        return false;
    // Context and output flag are set on the clone, so the caller's descriptor is not altered.
    copy->set_context(txdvb_ctx_sdt);
    copy->set_output_flag(1);
    txdvb_item_sdt* sdt = sdt_item();
    txdvb_item_xdesc* row = nullptr;
    for (txdvb_item_xdesc* d : desc_children(sdt))
        if (d->descriptor() && d->descriptor()->tag() == dvb_tag::service) {
            row = d;
            break;
        }
    if (row) {
        // The copy is deleted below on both paths, so neither set_desc nor create may hold on to
        // the pointer it is given.
        row->set_desc(copy);
    } else {
        row = txdvb_item_xdesc::create(copy, tree_context());
        if (row)
            sdt->addChild(row);
    }
    delete copy;
    if (row)
        ttreewidget_item_refresh(row, true, false);
    // The number line shows the service type and the programme row shows name and icon, so both
    // are out of date once the descriptor has changed.
    ttreewidget_item_refresh(m_pn, false, false);
    ttreewidget_item_refresh(this, false, false);
    return true;
}

bool txmuxer_item_program::has_service_descriptor() const
{
    for (txdvb_item_xdesc* d : desc_children(sdt_item()))
        if (d->descriptor() && d->descriptor()->tag() == dvb_tag::service)
            return true;
    return false;
}

bool txmuxer_item_program::edit_sdt_flags(QWidget* parent)
{
    // The dialog edits a copy, so cancelling leaves m_params as it was. On true the caller knows
    // that the flags were stored.
    s_sdt_service_params flags = m_params.sdt;
    if (!tsdt_service_params_dlg::edit_service(flags, parent))
        return false;
    m_params.sdt = flags;
    return true;
}

int txmuxer_item_program::stream_count() const
{
    return txmuxer_item_count_children(m_streams, txmuxer_type_stream);
}

void txmuxer_item_program::refresh_streams()
{
    ttreewidget_item_refresh(m_streams, false, true);
}

void txmuxer_item_program::expand_streams(bool expand)
{
    m_streams->setExpanded(expand);
}

// Fills a new record from the parameters, the descriptor rows and the stream rows; the caller owns
// it. The two network identifiers come from outside because the programme does not store them.
svc_service* txmuxer_item_program::to_record(uint16_t ts_id, uint16_t org_net_id,
                                             bool next_versions) const
{
    svc_service* s = svc_service_new(m_params.pn, nullptr);
    if (!s)
        return nullptr;
    s->uf = is_checked() ? kProgrammeOn : kProgrammeOff;
    s->ipn = m_params.ipn;
    s->pcr_p = m_params.pcr_p;
    s->ipcr_p = m_params.ipcr_p;
    s->in = int16_t(m_params.in);
    s->ipmt_p = m_params.ipmt_p;
    s->pmt_p = m_params.pmt_p;
    s->ts_id = ts_id;
    s->org_net_id = org_net_id;
    // The raised version goes only into the record. m_params keeps the old one, so a second call
    // with next_versions gives the same number again.
    s->pmt_vn = next_versions ? dvb_version_next(m_params.pmt_vn) : dvb_version_valid(m_params.pmt_vn);
    s->sdt_f_esh = m_params.sdt.eit_schedule_flag ? 1 : 0;
    s->sdt_f_epf = m_params.sdt.eit_present_following_flag ? 1 : 0;
    s->sdt_f_cp = m_params.sdt.free_ca_mode ? 1 : 0;
    // Keeps the low three bits: 12 would be written as 4. Loading treats values above 7
    // differently and replaces them all with 4.
    s->sdt_rst = m_params.sdt.running_status & 7;
    s->pmt_descs = txdvb_item::desc_list_record(m_pmt);
    s->sdt_descs = txdvb_item::desc_list_record(sdt_item());
    if (!m_params.utf8_src_name.isEmpty()) {
        const QByteArray name = m_params.utf8_src_name.toUtf8();
        // One byte more than the size makes room for the terminating zero, which the QByteArray
        // data already carries: a name of 4 bytes takes 5. If the allocation fails, the record
        // goes out without the name.
        s->utf8_src_name = static_cast<char*>(std::malloc(size_t(name.size()) + 1));
        if (s->utf8_src_name)
            std::memcpy(s->utf8_src_name, name.constData(), size_t(name.size()) + 1);
    }
    s->streams = m_streams->to_records();
    return s;
}

// The old rows go before the record is tested, so a null record or a wrong magic value leaves all
// three loops empty.
void txmuxer_item_program::load_descriptors(const svc_service* record)
{
    sdt_item()->delete_children();
    m_pmt->delete_children();
    m_streams->delete_children();
    if (!record || record->magic != SVC_SERVICE_MAGIC)
        return;
    sdt_item()->add_desc_items(record->sdt_descs);
    m_pmt->add_desc_items(record->pmt_descs);
    m_streams->load(record->streams);
}

bool txmuxer_item_program::is_scrambled() const
{
    return m_params.sdt.free_ca_mode || has_ca_desc();
}

void txmuxer_item_program::add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const
{
    // The query uses the input and ipn, not the output number, so renumbering the programme does
    // not change what is scanned.
    queries.add(uint16_t(m_params.in), m_params.ipn, service_name());
}

void txmuxer_item_program::update_caption()
{
    int type = -1;
    QString name;
    bool scrambled = false;
    service_name_strings(&type, &name, nullptr, &scrambled);
    set_text_silently(caption_column, tcolor_delg::service_name_html(name));
    // A type still at -1 arrives here as 4294967295, so the icon lookup has to cope with values
    // outside the byte range.
    set_icon_silently(caption_column, dvb_service_type_icon(unsigned(type), scrambled));
}

void txmuxer_item_program::node_service_info(int* service_type, QString* service_name,
                                             QString* provider_name) const
{
    service_name_strings(service_type, service_name, provider_name, nullptr);
}

QList<txdvb_item_xdesc*> txmuxer_item_program::image_pmt_descriptors() const
{
    return desc_children(m_pmt);
}

QList<txdvb_item_xdesc*> txmuxer_item_program::image_sdt_descriptors() const
{
    return desc_children(sdt_item());
}

QList<txdvb_item*> txmuxer_item_program::image_streams() const
{
    QList<txdvb_item*> out;
    for (int i = 0; i < m_streams->childCount(); ++i)
        if (auto* s = dynamic_cast<txmuxer_item_stream*>(m_streams->child(i)))
            out << s;
    return out;
}

// Gives null for a null record or a wrong magic value. Otherwise the caller gets a detached row
// with its descriptors and streams loaded.
txmuxer_item_program* txmuxer_item_program_from_record(const svc_service* record,
                                                       const txdvb_tree_context* context)
{
    if (!record || record->magic != SVC_SERVICE_MAGIC)
        return nullptr;
    s_program_params p;
    p.clear();
    if (record->utf8_src_name)
        p.utf8_src_name = QString::fromUtf8(record->utf8_src_name);
    p.pmt_vn = dvb_version_valid(record->pmt_vn);
    p.pcr_p = record->pcr_p;
    p.ipcr_p = record->ipcr_p;
    p.ipn = record->ipn;
    p.ipmt_p = record->ipmt_p;
    p.pn = record->pn;
    p.pmt_p = record->pmt_p;
    p.in = record->in;
    p.sdt.eit_present_following_flag = record->sdt_f_epf ? 1 : 0;
    p.sdt.eit_schedule_flag = record->sdt_f_esh ? 1 : 0;
    p.sdt.free_ca_mode = record->sdt_f_cp ? 1 : 0;
    // Values above 7 do not fit the three-bit field and become 4: 3 stays 3, while 9 turns into 4.
    p.sdt.running_status = record->sdt_rst > 7 ? 4 : record->sdt_rst;
    auto* row = new txmuxer_item_program(p, context);
    row->set_checked_silently(record->uf & SVC_UF_ENABLED);
    // Needs the finished row, because it fills the PMT and stream lines that the constructor
    // creates.
    row->load_descriptors(record);
    return row;
}
