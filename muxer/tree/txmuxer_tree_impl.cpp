#include "muxer/tree/txmuxer_tree_impl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>

#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "dvb/epg/tepg_scan_service_queries.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/caption_column_fit.h"
#include "gui_base/taction.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"

namespace {

// The rate column is as wide as the widest rate text it shows.
const char kRateColumnSample[] = "_999.00/000.00 Mbps_";

uint8_t table_version(uint8_t version, bool next)
{
    return next ? dvb_version_next(version) : dvb_version_valid(version);
}

// The separator among a menu's entries.
constexpr int kSeparator = -1;

// The menu entries of the item types whose menu does not depend on the item.
QList<int> fixed_menu(int type)
{
    using T = txmuxer_tree_impl;
    switch (type) {
    case txdvb_type_xdesc: return {T::a_descriptor_properties, kSeparator, T::a_descriptor_delete};
    case txdvb_type_xdesc_detail: return {T::a_descriptor_properties};
    case txdvb_type_sdt: return {T::a_sdt_service_properties, T::a_descriptor_sdt_service_append};
    case txdvb_type_program:
        return {T::a_service_properties, T::a_service_rename, T::a_stream_append,
                T::a_scan_epg_selected_output_services, kSeparator, T::a_service_delete};
    case txdvb_type_nit_actual:
    case txdvb_type_nit_other: return {T::a_nit_properties, T::a_nit_transponder_append};
    case txdvb_type_nit_root_desc: return {T::a_descriptor_nit_root_append};
    case txdvb_type_nit_root_transponders: return {T::a_nit_transponder_append};
    case txdvb_type_nit_transponder:
        return {T::a_descriptor_nit_transponder_append, T::a_nit_transponder_properties,
                T::a_nit_transponder_delete};
    case txdvb_type_nit_transponder_root_desc: return {T::a_descriptor_nit_transponder_append};
    case txdvb_type_root_cat: return {T::a_cat_properties, T::a_descriptor_cat_append};
    case txdvb_type_root_tot: return {T::a_descriptor_tot_append};
    case txmuxer_type_root: return {T::a_summary_out_properties, T::a_scan_epg_all_output_services};
    case txmuxer_type_stream_parent: return {T::a_stream_append};
    case txmuxer_type_stream:
        return {T::a_stream_properties, T::a_descriptor_pmt_stream_append, kSeparator, T::a_stream_delete};
    case txmuxer_type_expair: return {T::a_ex_pidpair_properties, kSeparator, T::a_ex_pidpair_delete};
    case txmuxer_type_pmt: return {T::a_descriptor_pmt_service_append};
    default: return {};
    }
}

}  // namespace

txmuxer_tree_impl::txmuxer_tree_impl(txmuxer_tree* tree, int input_count, int programme_limit,
                                     int pcr_pid_limit, int input_pid_limit)
    : m_tree(tree),
      m_input_count(input_count),
      m_programme_limit(programme_limit),
      m_pcr_pid_limit(pcr_pid_limit),
      m_input_pid_limit(input_pid_limit)
{
    tcolor_delg::install(tree);
    tree->setColumnCount(2);
    tree->setIconSize(QSize(36, 16));
    QHeaderView* header = tree->header();
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(1, QFontMetrics(tree->font()).horizontalAdvance(
                                 QString::fromLatin1(kRateColumnSample)));
    header->setStretchLastSection(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setAcceptDrops(true);
    tree->viewport()->setAcceptDrops(true);
    new CaptionColumnFit(tree);

    const txdvb_tree_context context{input_count, 0, 1};
    m_root = new txmuxer_item_root(&context);
    m_programmes = new txmuxer_item_root_programms(&context);
    m_tables = new txmuxer_item_root_tables(&context);
    m_expairs = new txmuxer_item_root_expairs(&context);
    m_root->addChildren({m_programmes, m_tables, m_expairs});
    tree->addTopLevelItem(m_root);
    m_root->setExpanded(true);

    connect(tree, &QTreeWidget::itemChanged, this, &txmuxer_tree_impl::on_item_check_changed);
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            &txmuxer_tree_impl::on_item_double_clicked);
    create_actions();
    retranslate(true);
}

txmuxer_tree_impl::~txmuxer_tree_impl() = default;

void txmuxer_tree_impl::create_actions()
{
    using Slot = void (txmuxer_tree_impl::*)();
    static const Slot handlers[action_count] = {
        &txmuxer_tree_impl::on_a_summary_out_properties,
        &txmuxer_tree_impl::on_a_services_delete_selected,
        &txmuxer_tree_impl::on_a_services_delete_all,
        &txmuxer_tree_impl::on_a_service_append,
        &txmuxer_tree_impl::on_a_service_properties,
        &txmuxer_tree_impl::on_a_service_rename,
        &txmuxer_tree_impl::on_a_service_delete,
        &txmuxer_tree_impl::on_a_stream_append,
        &txmuxer_tree_impl::on_a_stream_properties,
        &txmuxer_tree_impl::on_a_stream_delete,
        &txmuxer_tree_impl::on_a_sdt_service_properties,
        &txmuxer_tree_impl::on_a_descriptor_pmt_service_append,
        &txmuxer_tree_impl::on_a_descriptor_pmt_stream_append,
        &txmuxer_tree_impl::on_a_descriptor_cat_append,
        &txmuxer_tree_impl::on_a_descriptor_nit_root_append,
        &txmuxer_tree_impl::on_a_descriptor_nit_transponder_append,
        &txmuxer_tree_impl::on_a_descriptor_sdt_service_append,
        &txmuxer_tree_impl::on_a_descriptor_tot_append,
        &txmuxer_tree_impl::on_a_descriptor_properties,
        &txmuxer_tree_impl::on_a_descriptor_delete,
        &txmuxer_tree_impl::on_a_ex_pidpairs_delete_selected,
        &txmuxer_tree_impl::on_a_ex_pidpairs_delete_all,
        &txmuxer_tree_impl::on_a_ex_pidpair_append,
        &txmuxer_tree_impl::on_a_ex_pidpair_properties,
        &txmuxer_tree_impl::on_a_ex_pidpair_delete,
        &txmuxer_tree_impl::on_a_cat_properties,
        &txmuxer_tree_impl::on_a_nit_properties,
        &txmuxer_tree_impl::on_a_nit_transponder_append,
        &txmuxer_tree_impl::on_a_nit_transponder_properties,
        &txmuxer_tree_impl::on_a_nit_transponder_delete,
        &txmuxer_tree_impl::on_a_scan_epg_all_output_services,
        &txmuxer_tree_impl::on_a_scan_epg_selected_output_services,
    };
    for (int a = 0; a < action_count; ++a) {
        m_actions[a] = new taction(this);
        connect(m_actions[a], &QAction::triggered, this, handlers[a]);
    }
}

void txmuxer_tree_impl::retranslate_actions()
{
    const QString properties = tr("Свойства");
    const QString add_descriptor = tr("Добавить дескриптор");
    const QString delete_all = tr("Удалить всё");
    m_actions[a_summary_out_properties]->setText(properties);
    m_actions[a_services_delete_selected]->setText(tr("Удалить выбранные программы"));
    m_actions[a_services_delete_all]->setText(delete_all);
    m_actions[a_service_append]->setText(tr("Добавить программу"));
    m_actions[a_service_properties]->setText(properties);
    m_actions[a_service_rename]->setText(tr("Переименовать"));
    m_actions[a_service_delete]->setText(tr("Удалить программу"));
    m_actions[a_stream_append]->setText(tr("Добавить элементарный поток"));
    m_actions[a_stream_properties]->setText(properties);
    m_actions[a_stream_delete]->setText(tr("Удалить элементарный поток"));
    m_actions[a_sdt_service_properties]->setText(properties);
    m_actions[a_descriptor_pmt_service_append]->setText(tr("Добавить PMT дескриптор программы"));
    m_actions[a_descriptor_pmt_stream_append]->setText(tr("Добавить PMT дескриптор потока"));
    m_actions[a_descriptor_cat_append]->setText(tr("Добавить дескриптор в таблицу CAT"));
    m_actions[a_descriptor_nit_root_append]->setText(add_descriptor);
    m_actions[a_descriptor_nit_transponder_append]->setText(add_descriptor);
    m_actions[a_descriptor_sdt_service_append]->setText(tr("Добавить SDT дескриптор программы"));
    m_actions[a_descriptor_tot_append]->setText(tr("Добавить дескриптор в таблицу TOT"));
    m_actions[a_descriptor_properties]->setText(tr("Свойства дескриптора"));
    m_actions[a_descriptor_delete]->setText(tr("Удалить дескриптор"));
    m_actions[a_ex_pidpairs_delete_selected]->setText(tr("Удалить выделенные unmapped-PID"));
    m_actions[a_ex_pidpairs_delete_all]->setText(delete_all);
    m_actions[a_ex_pidpair_append]->setText(tr("Добавить unmapped-PID"));
    m_actions[a_ex_pidpair_properties]->setText(properties);
    m_actions[a_ex_pidpair_delete]->setText(tr("Удалить unmapped-PID"));
    m_actions[a_cat_properties]->setText(properties);
    m_actions[a_nit_properties]->setText(properties);
    m_actions[a_nit_transponder_append]->setText(tr("Добавить транспондер"));
    m_actions[a_nit_transponder_properties]->setText(tr("Свойства транспондера"));
    m_actions[a_nit_transponder_delete]->setText(tr("Удалить транспондер"));
    m_actions[a_scan_epg_all_output_services]->setText(tr("Сканировать входное EPG всех программ"));
    m_actions[a_scan_epg_selected_output_services]->setText(
        tr("Сканировать входное EPG выбранных программ"));
}

void txmuxer_tree_impl::retranslate(bool bitrates)
{
    m_tree->setHeaderLabels({tr("Выход"), tr("Битрейты,\nсредн./макс.")});
    QTreeWidgetItem* header = m_tree->headerItem();
    for (int c = 0; c < 2; ++c)
        header->setTextAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
    retranslate_actions();
    ttreewidget_item_refresh(m_root, true, bitrates);
}

QMenu* txmuxer_tree_impl::context_menu(QTreeWidgetItem* item)
{
    const QList<int> entries = item ? menu_entries(item) : QList<int>();
    if (entries.isEmpty())
        return nullptr;
    auto* menu = new QMenu(m_tree);
    for (int entry : entries) {
        if (entry == kSeparator)
            menu->addSeparator();
        else
            menu->addAction(m_actions[entry]);
    }
    return menu;
}

QList<int> txmuxer_tree_impl::menu_entries(QTreeWidgetItem* item)
{
    const bool has_children = item->childCount() > 0;
    switch (item->type()) {
    case txdvb_type_program:
        m_actions[a_scan_epg_selected_output_services]->setText(
            tr("Сканировать входное EPG программы"));
        break;
    case txmuxer_type_root_programms:
        m_actions[a_service_append]->setEnabled(item->childCount() < m_programme_limit);
        if (!has_children)
            return {a_service_append};
        return {a_service_append, a_scan_epg_all_output_services, kSeparator, a_services_delete_all};
    case txmuxer_type_root_expairs:
        if (!has_children)
            return {a_ex_pidpair_append};
        return {a_ex_pidpair_append, kSeparator, a_ex_pidpairs_delete_all};
    default: break;
    }
    return fixed_menu(item->type());
}

QMenu* txmuxer_tree_impl::selection_menu(const QList<QTreeWidgetItem*>& items)
{
    if (items.isEmpty() || !items.first())
        return nullptr;
    const int type = items.first()->type();
    if (type == txdvb_type_program) {
        auto* menu = new QMenu(m_tree);
        m_actions[a_scan_epg_selected_output_services]->setText(
            tr("Сканировать входное EPG выбранных программ"));
        menu->addAction(m_actions[a_scan_epg_selected_output_services]);
        menu->addSeparator();
        menu->addAction(m_actions[a_services_delete_selected]);
        return menu;
    }
    if (type == txmuxer_type_expair) {
        auto* menu = new QMenu(m_tree);
        menu->addAction(m_actions[a_ex_pidpairs_delete_selected]);
        return menu;
    }
    return nullptr;
}

void txmuxer_tree_impl::on_item_check_changed(QTreeWidgetItem* item, int column)
{
    if (column != 0 || !item)
        return;
    check_changed(item);
}

void txmuxer_tree_impl::check_changed(QTreeWidgetItem* item)
{
    const int type = item->type();
    if (type != txdvb_type_program && type != txmuxer_type_stream && type != txmuxer_type_expair)
        return;
    m_tree->setUpdatesEnabled(false);
    if (type == txdvb_type_program) {
        emit m_tree->tree_changed();
        ttreewidget_item_clear_bitrates(m_programmes, false, true);
        ttreewidget_item_clear_bitrates(m_root, false, true);
        ttreewidget_item_refresh(m_programmes, false, true);
    } else if (type == txmuxer_type_stream) {
        emit m_tree->tree_changed();
        if (txmuxer_item_program* p = program_of(item))
            reset_rates(p);
    } else if (auto* pair = dynamic_cast<txmuxer_item_expair*>(item)) {
        // The box is the user's choice: the stored flag follows it, so a later caption
        // refresh keeps it and the upload sends it.
        pair->pair.is_runned = pair->is_checked() ? 1 : 0;
        emit m_tree->tree_changed();
        ttreewidget_item_clear_bitrates(m_expairs, false, true);
        ttreewidget_item_clear_bitrates(m_root, false, true);
        m_expairs->update_caption();
    }
    m_tree->setUpdatesEnabled(true);
}

void txmuxer_tree_impl::on_item_double_clicked(QTreeWidgetItem* item, int column)
{
    if (column != 0 || !item)
        return;
    Action a = action_count;
    switch (item->type()) {
    case txdvb_type_xdesc:
    case txdvb_type_xdesc_detail: a = a_descriptor_properties; break;
    case txdvb_type_sdt: a = a_sdt_service_properties; break;
    case txdvb_type_program:
    case txmuxer_type_pcr:
    case txmuxer_type_pmt:
    case txmuxer_type_pn:
    case txmuxer_type_src: a = a_service_properties; break;
    case txdvb_type_nit_actual:
    case txdvb_type_nit_other: a = a_nit_properties; break;
    case txdvb_type_nit_root_transponders: a = a_nit_transponder_append; break;
    case txdvb_type_nit_transponder: a = a_nit_transponder_properties; break;
    case txdvb_type_root_cat: a = a_cat_properties; break;
    case txmuxer_type_root: a = a_summary_out_properties; break;
    case txmuxer_type_stream: a = a_stream_properties; break;
    case txmuxer_type_expair: a = a_ex_pidpair_properties; break;
    default: return;
    }
    // The lines of a programme stand for the programme itself.
    if (item->type() != txdvb_type_program && a == a_service_properties) {
        if (txmuxer_item_program* p = program_of(item))
            m_tree->setCurrentItem(p);
    }
    m_actions[a]->trigger();
}

void txmuxer_tree_impl::reset_rates(txdvb_item* item)
{
    if (!item)
        return;
    ttreewidget_item_clear_bitrates(item, false, true);
    const bool checked = item->checkState(0) == Qt::Checked;
    if (item->type() == txdvb_type_program && checked) {
        reset_rates(m_programmes);
        reset_rates(m_root);
    } else if (item->type() == txmuxer_type_stream && checked) {
        reset_rates(program_of(item));
    }
}

void txmuxer_tree_impl::roots_changed(txdvb_item* root, int kind, QTreeWidgetItem* item,
                                      bool whole_subtree)
{
    auto* row = dynamic_cast<txdvb_item*>(item);
    switch (kind) {
    case txmuxer_change_unchecked_removed: root->update_caption(); break;
    case txmuxer_change_descriptive:
        if (row)
            ttreewidget_item_update_captions(row, whole_subtree);
        break;
    case txmuxer_change_rates:
        if (row) {
            ttreewidget_item_update_captions(row, whole_subtree);
            if (row->type() == txdvb_type_program) {
                reset_rates(row);
            } else {
                reset_rates(row);
                reset_rates(root);
                reset_rates(m_root);
            }
        }
        break;
    case txmuxer_change_added:
    case txmuxer_change_checked_removed:
        reset_rates(root);
        reset_rates(m_root);
        if (root == m_programmes)
            ttreewidget_item_refresh(m_programmes, false, true);
        else
            root->update_caption();
        if (kind == txmuxer_change_added && row) {
            ttreewidget_item_refresh(row, true, true);
            if (root->childCount() == 1 && root->child(0) == item)
                root->setExpanded(true);
        }
        break;
    default: break;
    }
}

void txmuxer_tree_impl::expairs_changed(int kind, QTreeWidgetItem* item)
{
    if (kind == txmuxer_change_none)
        return;
    emit m_tree->tree_changed();
    roots_changed(m_expairs, kind, item, false);
}

void txmuxer_tree_impl::programs_changed(int kind, QTreeWidgetItem* item)
{
    if (kind == txmuxer_change_none)
        return;
    emit m_tree->tree_changed();
    roots_changed(m_programmes, kind, item, true);
}

void txmuxer_tree_impl::program_changed(int kind, QTreeWidgetItem* stream,
                                        txmuxer_item_program* programme)
{
    if (kind == txmuxer_change_none)
        return;
    emit m_tree->tree_changed();
    if (!programme)
        return;
    auto* row = dynamic_cast<txdvb_item*>(stream);
    txdvb_item* parent = programme->stream_parent();
    switch (kind) {
    case txmuxer_change_added:
        reset_rates(programme);
        if (row)
            ttreewidget_item_refresh(row, true, true);
        ttreewidget_item_refresh(parent, false, true);
        if (parent->childCount() == 1 && parent->child(0) == stream)
            parent->setExpanded(true);
        break;
    case txmuxer_change_checked_removed:
        ttreewidget_item_refresh(parent, false, true);
        reset_rates(programme);
        break;
    case txmuxer_change_unchecked_removed: ttreewidget_item_refresh(parent, false, true); break;
    case txmuxer_change_descriptive:
        if (row)
            ttreewidget_item_update_captions(row, true);
        break;
    case txmuxer_change_rates:
        if (row) {
            ttreewidget_item_update_captions(row, true);
            reset_rates(row);
        }
        break;
    default: break;
    }
}

void txmuxer_tree_impl::item_desc_changed(bool rates_affected, QTreeWidgetItem* item)
{
    emit m_tree->tree_changed();
    auto* row = dynamic_cast<txdvb_item*>(item);
    if (!row)
        return;
    const int type = row->type();
    txmuxer_item_program* programme = program_of(row);
    switch (type) {
    case txdvb_type_sdt:
    case txmuxer_type_stream:
    case txmuxer_type_pmt:
        if (programme) {
            ttreewidget_item_refresh(programme, false, false);
            ttreewidget_item_refresh(programme->pn_item(), false, false);
        }
        break;
    case txdvb_type_nit_root_desc:
    case txdvb_type_nit_transponder_root_desc:
    case txdvb_type_root_cat:
    case txdvb_type_root_tot: ttreewidget_item_refresh(row, false, false); break;
    default: break;
    }
    if (!rates_affected)
        return;
    if (type == txdvb_type_sdt || type == txmuxer_type_pmt)
        reset_rates(programme);
    else if (type == txmuxer_type_stream)
        reset_rates(row);
    else
        reset_rates(m_root);
}

void txmuxer_tree_impl::notify_changed()
{
    emit m_tree->tree_changed();
}

txmuxer_item_program* txmuxer_tree_impl::program_of(const QTreeWidgetItem* item) const
{
    for (const QTreeWidgetItem* at = item; at; at = at->parent())
        if (at->type() == txdvb_type_program)
            return dynamic_cast<txmuxer_item_program*>(const_cast<QTreeWidgetItem*>(at));
    return nullptr;
}

int txmuxer_tree_impl::input_of(const QTreeWidgetItem* item) const
{
    const txmuxer_item_program* p = program_of(item);
    return p ? p->params().in : 0;
}

txdvb_item_root_nit* txmuxer_tree_impl::selected_nit_root(bool* actual) const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.size() != 1)
        return nullptr;
    const int type = selected.first()->type();
    if (type != txdvb_type_nit_actual && type != txdvb_type_nit_other)
        return nullptr;
    if (actual)
        *actual = type == txdvb_type_nit_actual;
    return dynamic_cast<txdvb_item_root_nit*>(selected.first());
}

int txmuxer_tree_impl::delete_item(QTreeWidgetItem* item)
{
    if (!item)
        return txmuxer_change_none;
    const bool checked = item->checkState(0) == Qt::Checked;
    delete item;
    return checked ? txmuxer_change_checked_removed : txmuxer_change_unchecked_removed;
}

int txmuxer_tree_impl::delete_items(const QList<QTreeWidgetItem*>& items)
{
    if (items.isEmpty())
        return txmuxer_change_none;
    bool checked = false;
    for (QTreeWidgetItem* item : items)
        checked = delete_item(item) == txmuxer_change_checked_removed || checked;
    return checked ? txmuxer_change_checked_removed : txmuxer_change_unchecked_removed;
}

svc_list* txmuxer_tree_impl::services_list(bool next) const
{
    const s_summary_out_params& p = m_root->params;
    const uint8_t pat = table_version(p.pat_vn, next);
    const uint8_t sdt = table_version(p.sdt_vn, next);
    svc_list* list = svc_list_new(pat, sdt, m_programmes->to_records(p.ts_id, p.org_net_id, next));
    if (!list)
        return nullptr;
    list->ts_id = p.ts_id;
    list->org_net_id = p.org_net_id;
    list->pidpairs = m_expairs->to_records();
    if (m_tables->carries_cat())
        list->cat = m_tables->cat()->cat_record(next);
    if (m_tables->carries_nit(true))
        list->nit_actual = m_tables->nit_actual()->nit_record(next);
    if (m_tables->carries_nit(false))
        list->nit_other = m_tables->nit_other()->nit_record(next);
    if (m_tables->carries_tot())
        list->tot = m_tables->tot()->desc_loop_record();
    return list;
}

txmuxer_tree_impl::sort_entry txmuxer_tree_impl::txmuxer_sort_entry(QTreeWidgetItem* item)
{
    sort_entry entry;
    if (auto* p = dynamic_cast<txmuxer_item_program*>(item)) {
        entry.programme = p;
        entry.name = p->service_name();
    }
    return entry;
}

bool txmuxer_tree_impl::collect_all_programs(Epg::tepg_scan_service_queries& queries,
                                             QString* error) const
{
    for (int i = 0; i < m_programmes->childCount(); ++i)
        if (auto* p = dynamic_cast<txmuxer_item_program*>(m_programmes->child(i)))
            p->add_epg_scan_query(queries);
    if (queries.isEmpty()) {
        if (error)
            *error = tr("Список выходных программ пуст");
        return false;
    }
    return true;
}

bool txmuxer_tree_impl::collect_selected_programs(Epg::tepg_scan_service_queries& queries,
                                                  QString* error) const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    bool all = !selected.isEmpty();
    for (QTreeWidgetItem* item : selected)
        all = all && item->type() == txdvb_type_program;
    if (all)
        for (QTreeWidgetItem* item : selected)
            if (auto* p = dynamic_cast<txmuxer_item_program*>(item))
                p->add_epg_scan_query(queries);
    if (queries.isEmpty()) {
        if (error)
            *error = tr("Нет выбранных программ");
        return false;
    }
    return true;
}
