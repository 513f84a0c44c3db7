/*
 * Shows one input's service list as a tree of rows and turns the rows back into a list. The input
 * row's load() passes a svc_list down to its programme, table and PID branches, which build their
 * child rows from it, and services() walks those rows to make a new list. Captions are computed
 * from the rows' current state, partly by looking up the parent chain, so they have to be
 * refreshed after a load. collect_units() gathers bitrate units from the leaves upwards: each
 * level clears the map it is given, merges its children's units, and in most branches adds a unit
 * for their union.
 */
#include "analysis/source/txdvb_src_items.h"

#include <QCoreApplication>

#include <algorithm>

#include "analysis/model/svc_pid_view.h"
#include "core/clist.h"
#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/names/dvb_names.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/ticon_store.h"

namespace {

constexpr int kInputIcon = 5;

// The null test comes first because the magic number is read through the pointer.
bool valid_list(const svc_list* list)
{
    return list && list->magic == SVC_LIST_MAGIC;
}

// PIDs have 13 bits, so anything above 8191 is stored as 8191: 65535 becomes 8191, while 256 stays
// as it is.
uint16_t pid_or_none(uint16_t pid)
{
    return pid > dvb_null_pid ? dvb_null_pid : pid;
}

// The id depends only on input and PID, so rows that show the same PID under one input produce
// equal ids.
Baudrates::BaudUnitId unit_id(int input, uint16_t pid)
{
    return Baudrates::BaudUnitId(uint32_t(input), pid, 0);
}

// A unit for the row made of every unit collected so far, when there is any.
void add_union_unit(QTreeWidgetItem* row, Baudrates::BaudUnitsMap& units)
{
    // The union is built from the map before the insert, so it does not include itself. Callers
    // therefore add it after all the merging is done.
    if (!units.isEmpty())
        Baudrates::insertUnit(units, Baudrates::BaudUnit(row, units));
}

// These kinds get an additional detail row in txdvb_item_tablepid::set_uses(); the others are
// described by their caption alone.
bool use_has_details(const svc_pid_usage& use)
{
    return use.kind == svc_pid_usage::stream || use.kind == svc_pid_usage::programme_ca ||
           use.kind == svc_pid_usage::stream_ca;
}

QString pid_caption(uint16_t pid)
{
    return QStringLiteral("%1 %2").arg(tcolor_delg::pid_label(), tcolor_delg::pid_value_html(pid));
}

}  // namespace

// The search starts at the row itself and goes up to the nearest programme row. A null argument,
// as parent() gives for a detached row, or a chain without a programme yields null, which callers
// have to handle.
txdvb_item_src_program* txdvb_src_program_of(const QTreeWidgetItem* row)
{
    for (const QTreeWidgetItem* r = row; r; r = r->parent())
        if (r->type() == txdvb_type_src_program)
            return dynamic_cast<txdvb_item_src_program*>(const_cast<QTreeWidgetItem*>(r));
    return nullptr;
}

// --- PID rows ---------------------------------------------------------------------------------

txdvb_item_src_main_pid::txdvb_item_src_main_pid(uint16_t pid, const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_pid, context), m_pid(pid)
{
}

// --- Programme number, PMT, PCR --------------------------------------------------------------

txdvb_item_src_pn::txdvb_item_src_pn(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_pn, context)
{
}

void txdvb_item_src_pn::update_caption()
{
    const txdvb_item_src_program* programme = txdvb_src_program_of(parent());
    // The row keeps no copy of the number or type; it asks the programme above it each time.
    // Outside a programme it shows number 0 with no type information.
    const uint16_t pn = programme ? programme->programme_number() : 0;
    const int type = programme ? programme->service_type() : -1;
    const QString number = tcolor_delg::programme_number_html(pn);
    // Besides catching the -1 for an unknown type, this keeps the uint8_t cast below lossless: 256
    // would otherwise show as type 0.
    if (type < 0 || type > 255) {
        set_text_silently(caption_column,
                          QStringLiteral("%1, %2").arg(number, QCoreApplication::translate(
                                                                   "QObject", "тип - нет информации")));
        return;
    }
    set_text_silently(caption_column,
                      QStringLiteral("%1, %2 - %3 %4")
                          .arg(number, QCoreApplication::translate("QObject", "тип"),
                               tcolor_delg::service_type_html(uint8_t(type)),
                               dvb_service_type_name(unsigned(type))));
}

txdvb_item_src_pmt::txdvb_item_src_pmt(const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_src_pmt, 1, context)
{
}

void txdvb_item_src_pmt::update_caption()
{
    const txdvb_item_src_program* programme = txdvb_src_program_of(parent());
    const uint16_t pid = programme ? programme->pmt_pid() : 0;
    // PID 0 covers both a missing programme and a programme without a PMT PID. The row stays in
    // the tree and its caption says that the PMT was not found.
    if (pid >= 1 && pid <= dvb_highest_pid)
        set_text_silently(caption_column, QStringLiteral("%1 PMT %2")
                                              .arg(tcolor_delg::pid_label(),
                                                   tcolor_delg::pid_value_html(pid)));
    else
        set_text_silently(caption_column, tcolor_delg::pmt_not_found_caption());
}

void txdvb_item_src_pmt::on_reset()
{
    // The children are the descriptor rows made from the PMT; the row itself belongs to the
    // programme and stays.
    delete_children();
}

txdvb_item_src_pcr::txdvb_item_src_pcr(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_pcr, context)
{
}

void txdvb_item_src_pcr::update_caption()
{
    const txdvb_item_src_program* programme = txdvb_src_program_of(parent());
    const uint16_t pid = programme ? programme->pcr_pid() : 0;
    // The same rule as for the PMT row: 0 or a PID above the highest one gives the "absent"
    // caption.
    if (pid >= 1 && pid <= dvb_highest_pid)
        set_text_silently(caption_column, QStringLiteral("%1 PCR %2")
                                              .arg(tcolor_delg::pid_label(),
                                                   tcolor_delg::pid_value_html(pid)));
    else
        set_text_silently(caption_column, tcolor_delg::pcr_absent_caption());
}

// --- Elementary streams ----------------------------------------------------------------------

txdvb_item_src_stream::txdvb_item_src_stream(uint8_t stream_type, uint16_t pid,
                                             const clist_item* descs,
                                             const txdvb_tree_context* context)
    : txdvb_item_xdesc_parent(txdvb_type_src_stream, 2, context), m_stream_type(stream_type),
      m_pid(pid)
{
    // The descriptors become child rows, and service_record() later rebuilds the descriptor list
    // from those rows, not from this argument.
    add_desc_items(descs);
}

void txdvb_item_src_stream::update_caption()
{
    set_text_silently(caption_column,
                      QStringLiteral("%1 %2, %3 - %4 %5")
                          .arg(tcolor_delg::pid_label(), tcolor_delg::pid_value_html(m_pid),
                               QCoreApplication::translate("txdvb_item_src_stream", "тип"),
                               tcolor_delg::stream_type_html(m_stream_type),
                               dvb_stream_type_short_name(m_stream_type)));
}

void txdvb_item_src_stream::update_tooltip()
{
    set_tool_tip_silently(caption_column,
                          QCoreApplication::translate("QObject", "Тип потока - %1")
                              .arg(dvb_stream_type_name(m_stream_type)));
}

// Gathers the PIDs named in the descriptor rows first and then the stream's own PID. The unit
// keeps a non-const row pointer, hence the const_cast.
void txdvb_item_src_stream::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    txdvb_item::collect_desc_pids(this, units);
    if (m_pid <= dvb_null_pid)
        Baudrates::insertUnit(units, Baudrates::BaudUnit(const_cast<txdvb_item_src_stream*>(this),
                                                         unit_id(input_index(), m_pid)));
}

txdvb_item_src_stream_parent::txdvb_item_src_stream_parent(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_stream_parent, context)
{
}

void txdvb_item_src_stream_parent::update_caption()
{
    // The caption holds the number of child rows, so it is out of date until refreshed once
    // streams are added or removed.
    set_text_silently(caption_column, tcolor_delg::src_streams_parent_caption(childCount()));
}

void txdvb_item_src_stream_parent::on_reset()
{
    delete_children();
}

void txdvb_item_src_stream_parent::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    for (int i = 0; i < childCount(); ++i) {
        // The type test is what makes the static_cast below valid, since children are reached as
        // plain QTreeWidgetItem pointers.
        if (child(i)->type() != txdvb_type_src_stream)
            continue;
        // A separate map is needed per stream because the stream's collect_units() clears its
        // argument; passing units directly would lose the earlier streams.
        Baudrates::BaudUnitsMap one;
        static_cast<const txdvb_item_src_stream*>(child(i))->collect_units(one);
        Baudrates::mergeUnits(units, one);
    }
    add_union_unit(const_cast<txdvb_item_src_stream_parent*>(this), units);
}

// --- Programme -------------------------------------------------------------------------------

txdvb_item_src_program::txdvb_item_src_program(const txdvb_tree_context* context)
    : txdvb_item_program_base(context),
      m_pmt(new txdvb_item_src_pmt(tree_context())),
      m_streams(new txdvb_item_src_stream_parent(tree_context())),
      m_pn_item(new txdvb_item_src_pn(tree_context())),
      m_pcr(new txdvb_item_src_pcr(tree_context()))
{
    // This order is the order on screen, not that of the member initialisers. The programme row
    // owns the five children from here on, so the member pointers stay usable as long as only the
    // children below them are deleted.
    addChildren({m_pn_item, sdt_item(), m_pmt, m_pcr, m_streams});
}

// Fills the programme from a service record. Descriptor and stream rows of an earlier load are
// deleted and the SDT fields zeroed first, so loading twice does not duplicate rows. A null record
// or one with the wrong magic number ends the load at that point.
void txdvb_item_src_program::load(const svc_service* service)
{
    sdt_item()->delete_children();
    m_pmt->delete_children();
    m_streams->delete_children();
    m_sdt = s_sdt_service_params();
    if (!service || service->magic != SVC_SERVICE_MAGIC)
        return;
    m_sdt.eit_schedule_flag = service->sdt_f_esh ? 1 : 0;
    m_sdt.eit_present_following_flag = service->sdt_f_epf ? 1 : 0;
    m_sdt.free_ca_mode = service->sdt_f_cp ? 1 : 0;
    m_sdt.running_status = service->sdt_rst;
    m_pn = service->pn;
    // Both PIDs go through pid_or_none(), so the members never exceed 8191 after a load.
    m_pcr_pid = pid_or_none(service->pcr_p);
    m_pmt_pid = pid_or_none(service->pmt_p);
    sdt_item()->load_service(service);
    m_pmt->add_desc_items(service->pmt_descs);
    QList<QTreeWidgetItem*> streams;
    // The walk stops at the first item that holds no stream; streams read up to then are still
    // added.
    for (const clist_item* i = service->streams; i; i = clist_next(i)) {
        const svc_stream* s = svc_item_stream(i);
        if (!s)
            break;
        streams << new txdvb_item_src_stream(uint8_t(s->tp), s->pid, s->descs, tree_context());
    }
    // Rows are gathered first and added in one call, in the order of the record.
    m_streams->addChildren(streams);
    // Stored for txdvb_item_src_root_programs::load(), which sorts by this key once every row has
    // been loaded.
    m_sort_key = service_name();
}

// The reverse of load(): makes a new record from the members and the current child rows, so
// changes to the rows show up in it. The caller owns the record; null means it could not be
// allocated.
svc_service* txdvb_item_src_program::service_record() const
{
    svc_service* s = svc_service_new(m_pn, nullptr);
    if (!s)
        return nullptr;
    s->pcr_p = m_pcr_pid;
    s->pmt_p = m_pmt_pid;
    s->sdt_f_esh = m_sdt.eit_schedule_flag;
    s->sdt_f_epf = m_sdt.eit_present_following_flag;
    s->sdt_f_cp = m_sdt.free_ca_mode;
    s->sdt_rst = m_sdt.running_status;
    s->pmt_descs = txdvb_item::desc_list_record(m_pmt);
    s->sdt_descs = txdvb_item::desc_list_record(sdt_item());
    svc_list_appender streams(&s->streams);
    for (int i = 0; i < m_streams->childCount(); ++i) {
        if (m_streams->child(i)->type() != txdvb_type_src_stream)
            continue;
        const auto* row = static_cast<const txdvb_item_src_stream*>(m_streams->child(i));
        svc_stream* st = svc_stream_new(row->stream_type(), row->pid(),
                                        txdvb_item::desc_list_record(row));
        // Streams that were linked belong to the service record. One that could not be linked is
        // freed here and left out of the result.
        if (st && streams.add(st) != 0)
            svc_stream_free(st);
    }
    s->uf = 7;
    return s;
}

bool txdvb_item_src_program::is_scrambled() const
{
    // Either sign is enough: the CA flag from the SDT or a CA descriptor, even if the flag is 0.
    return m_sdt.free_ca_mode != 0 || has_ca_desc();
}

void txdvb_item_src_program::add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const
{
    queries.add(uint16_t(input_index()), m_pn, service_name());
}

// A set is used so that a PID with several roles counts once: PMT 256, PCR 257 and streams 257 and
// 258 give three PIDs. PIDs named in SDT, PMT and stream descriptors are included. The size of the
// set is the count shown in the programme's caption.
QSet<uint16_t> txdvb_item_src_program::pids() const
{
    QSet<uint16_t> pids;
    if (dvb_pid_is_usable(m_pmt_pid))
        pids.insert(m_pmt_pid);
    if (dvb_pid_is_usable(m_pcr_pid))
        pids.insert(m_pcr_pid);
    sdt_item()->add_desc_pids(pids);
    m_pmt->add_desc_pids(pids);
    for (int i = 0; i < m_streams->childCount(); ++i) {
        if (m_streams->child(i)->type() != txdvb_type_src_stream)
            continue;
        const auto* row = static_cast<const txdvb_item_src_stream*>(m_streams->child(i));
        row->add_desc_pids(pids);
        if (row->pid() <= dvb_highest_pid)
            pids.insert(row->pid());
    }
    return pids;
}

void txdvb_item_src_program::update_caption()
{
    // Preset values for what service_name_strings() may leave unset; a type still at -1 reaches
    // the icon lookup as 4294967295.
    int type = -1;
    QString name;
    bool scrambled = false;
    service_name_strings(&type, &name, nullptr, &scrambled);
    set_text_silently(caption_column,
                      QStringLiteral("%1 %2").arg(tcolor_delg::service_name_html(name),
                                                  tcolor_delg::pid_count_html(int(pids().size()))));
    set_icon_silently(caption_column, dvb_service_type_icon(unsigned(type), scrambled));
}

// Units are tied to the row that shows the PID: the PMT PID to the PMT row, the PCR PID to the PCR
// row, and streams to their own rows. PIDs from SDT and PMT descriptors are merged in as well.
void txdvb_item_src_program::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    const int input = input_index();
    Baudrates::BaudUnitsMap part;
    txdvb_item::collect_desc_pids(sdt_item(), part);
    Baudrates::mergeUnits(units, part);
    if (dvb_pid_is_usable(m_pmt_pid))
        Baudrates::insertUnit(units, Baudrates::BaudUnit(m_pmt, unit_id(input, m_pmt_pid)));
    txdvb_item::collect_desc_pids(m_pmt, part);
    Baudrates::mergeUnits(units, part);
    if (dvb_pid_is_usable(m_pcr_pid))
        Baudrates::insertUnit(units, Baudrates::BaudUnit(m_pcr, unit_id(input, m_pcr_pid)));
    m_streams->collect_units(part);
    Baudrates::mergeUnits(units, part);
    // Unlike add_union_unit(), this is unconditional, so a programme gets its own unit even when
    // no PID was collected. It must stay last to cover everything above.
    Baudrates::insertUnit(units,
                          Baudrates::BaudUnit(const_cast<txdvb_item_src_program*>(this), units));
}

// --- Programmes ------------------------------------------------------------------------------

txdvb_item_src_root_programs::txdvb_item_src_root_programs(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_root_programs, context)
{
}

void txdvb_item_src_root_programs::load(const svc_list* list)
{
    // Clearing comes before the check, so an invalid list leaves the branch empty instead of
    // showing old programmes.
    on_reset();
    if (!valid_list(list))
        return;
    QList<txdvb_item_src_program*> rows;
    // The walk ends at the first item without data, whereas an item that is merely not a service
    // is skipped.
    for (const clist_item* i = list->services; i && clist_item_data(i); i = clist_next(i)) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            continue;
        auto* row = new txdvb_item_src_program(tree_context());
        row->load(s);
        rows << row;
    }
    // Names are compared without regard to case, and the stable sort keeps list order for equal
    // ones: "sport", "News", "news" becomes "News", "news", "sport".
    std::stable_sort(rows.begin(), rows.end(),
                     [](const txdvb_item_src_program* a, const txdvb_item_src_program* b) {
                         return QString::compare(a->sort_key(), b->sort_key(),
                                                 Qt::CaseInsensitive) < 0;
                     });
    // The rows join the tree only after sorting, because their position among the children is
    // their position on screen.
    addChildren(QList<QTreeWidgetItem*>(rows.begin(), rows.end()));
}

void txdvb_item_src_root_programs::add_epg_scan_queries(Epg::tepg_scan_service_queries& queries) const
{
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->type() == txdvb_type_program)
            if (const auto* p = dynamic_cast<const txdvb_item_program_base*>(child(i)))
                p->add_epg_scan_query(queries);
}

void txdvb_item_src_root_programs::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::src_programmes_root_caption(childCount()));
}

void txdvb_item_src_root_programs::on_reset()
{
    delete_children();
}

void txdvb_item_src_root_programs::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->type() != txdvb_type_src_program)
            continue;
        const auto* p = dynamic_cast<const txdvb_item_src_program*>(child(i));
        if (!p)
            continue;
        // Each programme gets its own map because its collect_units() clears what it is given. The
        // union for the whole branch follows after the loop.
        Baudrates::BaudUnitsMap one;
        p->collect_units(one);
        Baudrates::mergeUnits(units, one);
    }
    add_union_unit(const_cast<txdvb_item_src_root_programs*>(this), units);
}

// --- PIDs ------------------------------------------------------------------------------------

txdvb_item_src_pids_group::txdvb_item_src_pids_group(int type, const txdvb_tree_context* context)
    : txdvb_src_item(type, context)
{
}

void txdvb_item_src_pids_group::update_caption()
{
    const int n = childCount();
    // One class serves three groups, told apart by the item type given to the constructor. Any
    // type other than the first two gets the caption for unreferenced PIDs.
    switch (type()) {
    case txdvb_type_src_stdpids_parent:
        set_text_silently(caption_column, tcolor_delg::reserved_pids_caption(n));
        break;
    case txdvb_type_src_tablespids_parent:
        set_text_silently(caption_column, tcolor_delg::si_psi_pids_caption(n));
        break;
    default: set_text_silently(caption_column, tcolor_delg::unreferenced_pids_caption(n)); break;
    }
}

// Adds one unit per PID row but none for the group as a whole; the union is made one level up, in
// txdvb_item_src_root_pids.
void txdvb_item_src_pids_group::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    for (int i = 0; i < childCount(); ++i) {
        if (child(i)->type() != txdvb_type_src_pid)
            continue;
        auto* row = static_cast<txdvb_item_src_main_pid*>(child(i));
        // The null PID 8191 still passes here; larger values, which no packet can carry, do not.
        if (row->pid() <= dvb_null_pid)
            Baudrates::insertUnit(units, Baudrates::BaudUnit(row, unit_id(row->input_index(),
                                                                          row->pid())));
    }
}

void txdvb_item_src_stdpid::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::std_pid_caption(pid()));
}

void txdvb_item_src_unmap_pid::update_caption()
{
    set_text_silently(caption_column, pid_caption(pid()));
}

// The shape of the subtree depends on the number of uses. With one use this row's own caption
// describes it, and a child appears only if there are details. With several, each use gets a
// child, which has a detail row below it when needed: a stream use plus one without details gives
// two children, the first with one child of its own.
void txdvb_item_tablepid::set_uses(const QList<svc_pid_usage>& uses)
{
    delete_children();
    // Resets to the state for no uses, so that the early return below leaves nothing from an
    // earlier call.
    m_single = false;
    m_use = svc_pid_usage();
    if (uses.isEmpty())
        return;
    if (uses.size() == 1) {
        m_single = true;
        m_use = uses.first();
        if (use_has_details(m_use))
            addChild(new txdvb_item_src_tablepid_detail(pid(), m_use, true, tree_context()));
        return;
    }
    for (const svc_pid_usage& use : uses) {
        auto* row = new txdvb_item_src_tablepid_detail(pid(), use, false, tree_context());
        if (use_has_details(use))
            row->addChild(new txdvb_item_src_tablepid_detail(pid(), use, true, tree_context()));
        addChild(row);
    }
}

void txdvb_item_tablepid::update_caption()
{
    // Without m_single there is one child per use, so childCount() is the number of uses. With
    // m_single the child is a detail row and must not be counted as a use.
    set_text_silently(caption_column, m_single
                                          ? tcolor_delg::pid_use_caption(pid(), m_use, true)
                                          : tcolor_delg::table_pid_caption(pid(), childCount()));
}

txdvb_item_src_tablepid_detail::txdvb_item_src_tablepid_detail(uint16_t pid,
                                                               const svc_pid_usage& use,
                                                               bool detail,
                                                               const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_tablepid_detail, context), m_pid(pid), m_use(use),
      m_detail(detail)
{
}

void txdvb_item_src_tablepid_detail::update_caption()
{
    // The same class serves both levels: with m_detail it shows the details of the use, otherwise
    // a short line naming the PID and its use.
    set_text_silently(caption_column, m_detail ? tcolor_delg::tablepid_detail_caption(m_use)
                                               : tcolor_delg::pid_use_caption(m_pid, m_use, false));
}

txdvb_item_src_root_pids::txdvb_item_src_root_pids(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_root_pids, context),
      m_reserved(new txdvb_item_src_stdpids_parent(tree_context())),
      m_referenced(new txdvb_item_src_tablespids_parent(tree_context())),
      m_unreferenced(new txdvb_item_src_unmappids_parent(tree_context()))
{
    // The three groups are created once and stay for the life of this row; load() and on_reset()
    // replace only the rows inside them.
    addChildren({m_reserved, m_referenced, m_unreferenced});
}

// Splits the list's PIDs into reserved, referenced and unreferenced rows by means of
// svc_list_pid_view(), which also gives the total for the caption. An invalid list leaves three
// empty groups and a count of 0.
void txdvb_item_src_root_pids::load(const svc_list* list)
{
    on_reset();
    if (!valid_list(list))
        return;
    QSet<uint16_t> reserved;
    QSet<uint16_t> unreferenced;
    svc_pid_usage_map usage;
    bool null_pid = false;
    int count = 0;
    svc_list_pid_view(list, reserved, usage, unreferenced, &null_pid, &count);
    m_pid_count = count;

    QList<uint16_t> sorted(reserved.begin(), reserved.end());
    // QSet has no defined order, so the PIDs are sorted for display. The break in the loop below
    // relies on it too, as the reserved PIDs are the lowest ones: {16, 8191, 0} becomes 0, 16,
    // 8191 and the loop ends at 8191.
    std::sort(sorted.begin(), sorted.end());
    QList<QTreeWidgetItem*> rows;
    for (uint16_t pid : sorted) {
        if (!dvb_pid_is_reserved(pid))
            break;
        rows << new txdvb_item_src_stdpid(pid, tree_context());
    }
    m_reserved->addChildren(rows);

    rows.clear();
    for (auto it = usage.cbegin(); it != usage.cend(); ++it) {
        auto* row = new txdvb_item_tablepid(it.key(), tree_context());
        // set_uses() builds the child rows before the row joins the tree, so the row arrives
        // complete.
        row->set_uses(it.value());
        rows << row;
    }
    m_referenced->addChildren(rows);

    sorted = QList<uint16_t>(unreferenced.begin(), unreferenced.end());
    // Sorted again for the same reason: the next loop stops at the first PID that is not usable.
    std::sort(sorted.begin(), sorted.end());
    rows.clear();
    for (uint16_t pid : sorted) {
        if (!dvb_pid_is_usable(pid))
            break;
        rows << new txdvb_item_src_unmap_pid(pid, tree_context());
    }
    m_unreferenced->addChildren(rows);
}

void txdvb_item_src_root_pids::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::src_pids_root_caption(m_pid_count));
}

void txdvb_item_src_root_pids::on_reset()
{
    // The count is kept apart from the rows, so it has to be cleared together with them.
    m_pid_count = 0;
    m_reserved->delete_children();
    m_referenced->delete_children();
    m_unreferenced->delete_children();
}

void txdvb_item_src_root_pids::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    Baudrates::BaudUnitsMap part;
    // The casts give the braced list a single element type, as the three members point to
    // different classes.
    for (const txdvb_item_src_pids_group* group :
         {static_cast<const txdvb_item_src_pids_group*>(m_reserved),
          static_cast<const txdvb_item_src_pids_group*>(m_referenced),
          static_cast<const txdvb_item_src_pids_group*>(m_unreferenced)}) {
        group->collect_units(part);
        Baudrates::mergeUnits(units, part);
    }
    add_union_unit(const_cast<txdvb_item_src_root_pids*>(this), units);
}

txdvb_item_src_void_pid::txdvb_item_src_void_pid(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_void_pid, context)
{
}

void txdvb_item_src_void_pid::update_caption()
{
    set_text_silently(caption_column, tcolor_delg::void_pid_caption(m_present));
}

void txdvb_item_src_void_pid::on_reset()
{
    // Only the flag changes; the row stays and its caption then tells that the null PID is absent.
    m_present = false;
}

// --- Input -----------------------------------------------------------------------------------

txdvb_item_src_root_input::txdvb_item_src_root_input(const txdvb_tree_context* context)
    : txdvb_src_item(txdvb_type_src_root_input, context),
      m_programs(new txdvb_item_src_root_programs(tree_context())),
      m_tables(new txdvb_item_src_root_tables(tree_context())),
      m_pids(new txdvb_item_src_root_pids(tree_context())),
      m_void(new txdvb_item_src_void_pid(tree_context()))
{
    // The four branches exist from construction on, so the input row has the same structure before
    // any list is loaded.
    addChildren({m_programs, m_tables, m_pids, m_void});
    setIcon(caption_column, ticon_store::instance().std_icon(kInputIcon));
}

// Loads one input's scan result. Bitrates are reset first, since they belong to the rows about to
// be replaced. With a null list, such as the scan stores for an input without a signal, or one
// with the wrong magic number, the branches are not loaded and only the bitrate reset and the
// refresh run.
void txdvb_item_src_root_input::load(const svc_list* list)
{
    ttreewidget_item_reset_bitrates(this, true);
    ttreewidget_item_clear_bitrates(this, true, false);
    if (valid_list(list)) {
        m_ts_id = list->ts_id;
        m_onid = list->org_net_id;
        m_programs->load(list);
        m_tables->load(list);
        m_pids->load(list);
        // The null PID has a row of its own beside the PID groups, and this flag decides whether
        // it counts as present.
        m_void->set_present(svc_list_has_null_pid(list));
    }
    // Has to follow the loads, because captions show the number of rows and the PIDs just loaded.
    ttreewidget_item_refresh(this, true, true);
    // Expansion is kept by the view, not by the item, so setExpanded() has an effect only once the
    // row is in a tree widget.
    if (valid_list(list) && m_programs->childCount() > 0 && m_programs->treeWidget())
        m_programs->setExpanded(true);
}

// The reverse of load(): builds a new list from the identifiers, programme rows, tables and PID
// rows as they are now. The caller owns it. Null means the list itself could not be allocated,
// while a service or extra PID that fails is left out of the result.
svc_list* txdvb_item_src_root_input::services() const
{
    svc_list* list = svc_list_new(0, 0, nullptr);
    if (!list)
        return nullptr;
    list->ts_id = m_ts_id;
    list->org_net_id = m_onid;
    svc_list_appender services(&list->services);
    for (int i = 0; i < m_programs->childCount(); ++i) {
        if (m_programs->child(i)->type() != txdvb_type_src_program)
            continue;
        const auto* p = dynamic_cast<const txdvb_item_src_program*>(m_programs->child(i));
        svc_service* s = p ? p->service_record() : nullptr;
        // A linked service belongs to the list; one that could not be linked is freed here.
        if (s && services.add(s) != 0)
            svc_service_free(s);
    }
    m_tables->add_tables(list);
    // Extra PIDs come from the reserved and unreferenced groups. The referenced group is left out,
    // as its PIDs are in use by the list's own content. This agrees with xscan_add_extra_pids(),
    // which keeps the reserved, unused and null PIDs. The set removes duplicates and gives
    // ascending order.
    std::set<uint16_t> extra;
    for (const txdvb_item* group : {static_cast<const txdvb_item*>(m_pids->reserved_item()),
                                    static_cast<const txdvb_item*>(m_pids->unreferenced_item())})
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->type() == txdvb_type_src_pid) {
                const uint16_t pid = static_cast<const txdvb_item_src_main_pid*>(group->child(i))->pid();
                if (pid <= dvb_null_pid)
                    extra.insert(pid);
            }
    // The null PID's row is not in either group, so it is added from its flag.
    if (m_void->present())
        extra.insert(dvb_null_pid);
    svc_list_appender pids(&list->expids);
    for (uint16_t pid : extra) {
        svc_expid* e = svc_expid_new();
        if (!e)
            continue;
        e->pid = pid;
        if (pids.add(e) != 0)
            svc_expid_free(e);
    }
    return list;
}

void txdvb_item_src_root_input::collect_units(Baudrates::BaudUnitsMap& units) const
{
    units.clear();
    Baudrates::BaudUnitsMap part;
    m_programs->collect_units(part);
    Baudrates::mergeUnits(units, part);
    m_tables->collect_units(part);
    Baudrates::mergeUnits(units, part);
    m_pids->collect_units(part);
    Baudrates::mergeUnits(units, part);
    // The null PID row is a single leaf, so its unit is added here directly, and only when the PID
    // is present.
    if (m_void->present())
        Baudrates::insertUnit(units,
                              Baudrates::BaudUnit(m_void, unit_id(input_index(), dvb_null_pid)));
    // Comes last so that the input's unit covers programmes, tables, PIDs and the null PID.
    add_union_unit(const_cast<txdvb_item_src_root_input*>(this), units);
}

void txdvb_item_src_root_input::update_caption()
{
    const txdvb_tree_context* c = tree_context();
    // With a single input the number says nothing, so a plain title is used; with several, the
    // caption is made from the input index.
    set_text_silently(caption_column, c->input_count <= 1
                                          ? tcolor_delg::input_root_title()
                                          : tcolor_delg::src_input_caption(input_index()));
}

void txdvb_item_src_root_input::on_reset()
{
    // Clears only this row's own identifiers; the branches have their own on_reset().
    m_ts_id = 0;
    m_onid = 0;
}

QTreeWidgetItem* txdvb_item_src_root_input::programmes_root() const
{
    return m_programs;
}

// Plain text made without the caption's HTML helpers, following the same one-input rule: "Вход"
// alone, or "Вход 3" for index 2 when there are several inputs.
QString txdvb_item_src_root_input::caption_key() const
{
    const QString input = QCoreApplication::translate("tcolor_delg", "Вход");
    if (tree_context()->input_count <= 1)
        return input;
    return QStringLiteral("%1 %2").arg(input).arg(input_index() + 1);
}

QIcon txdvb_item_src_root_input::caption_icon() const
{
    return icon(caption_column);
}
