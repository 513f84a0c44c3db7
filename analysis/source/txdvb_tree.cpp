/*
 * Builds the tree of device inputs and turns the user's actions on it into menus, dialogs, scan
 * signals and drag data. txdvb_tree forwards to txdvb_tree_impl, which holds the actions and the
 * input rows; a row's place in that list is its input number. The action slots are not told which
 * row was meant: they look it up in the selection, so the selection must be right before one runs.
 * A drag collects the CA systems used by the dragged rows and adds the CAT descriptors of the same
 * input and system.
 */
#include "analysis/source/txdvb_tree.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSet>

#include <set>
#include <utility>

#include "analysis/images/list_images.h"
#include "analysis/source/txdvb_src_items.h"
#include "core/dvb_tag.h"
#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/widgets/items/tsdt_service_params_dlg.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/caption_column_fit.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"

namespace {

constexpr int kCatContext = 4;

using ca_keys = std::set<std::pair<int, uint16_t>>;

// (input, CA_system_id) of a descriptor row holding a CA_descriptor that parses, outside a CAT.
void add_ca_key(const QTreeWidgetItem* row, ca_keys& keys)
{
    if (!row || row->type() != txdvb_type_xdesc)
        return;
    const auto* item = dynamic_cast<const txdvb_item_xdesc*>(row);
    const txdvb_desc* desc = item ? item->descriptor() : nullptr;
    // CA descriptors of a CAT are what the keys are later used to find, so they give no key
    // themselves: dragging only such rows adds no further CAT rows.
    if (!desc || desc->tag() != dvb_tag::ca || desc->context() == kCatContext)
        return;
    uint16_t system = 0;
    // The set drops repeats: two streams of input 0 with system 0x0500 leave the single key (0,
    // 0x0500).
    if (desc->parse_ca(&system, nullptr, nullptr))
        keys.insert({item->input_index(), system});
}

void add_child_ca_keys(const QTreeWidgetItem* parent, ca_keys& keys)
{
    // The null test sits in the loop condition, so a programme without an SDT or PMT row simply
    // adds nothing.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        add_ca_key(parent->child(i), keys);
}

void add_stream_ca_keys(const QTreeWidgetItem* stream, ca_keys& keys)
{
    add_child_ca_keys(stream, keys);
}

void add_programme_ca_keys(const QTreeWidgetItem* row, ca_keys& keys)
{
    const auto* p = dynamic_cast<const txdvb_item_src_program*>(row);
    if (!p)
        return;
    // CA descriptors can sit at programme level, below the SDT and PMT rows, or below a single
    // stream, so all three places are searched.
    add_child_ca_keys(p->sdt_item(), keys);
    add_child_ca_keys(p->pmt_item(), keys);
    const QTreeWidgetItem* streams = p->streams_item();
    for (int i = 0; i < streams->childCount(); ++i)
        if (streams->child(i)->type() == txdvb_type_src_stream)
            add_stream_ca_keys(streams->child(i), keys);
}

QString scan_selected_text(int count)
{
    // set_texts passes 1 as a starting text; context_menu sets the text again from the number of
    // programmes selected.
    return count == 1
               ? txdvb_tree_impl::tr("Сканировать EPG данной программы")
               : txdvb_tree_impl::tr("Сканировать EPG выбранных программ");
}

}  // namespace

// --- Implementation --------------------------------------------------------------------------

txdvb_tree_impl::txdvb_tree_impl(txdvb_tree* t, int input_count, bool epg_actions)
    : QObject(nullptr), tree(t), a_descriptor_properties(new taction(this)),
      a_sdt_service_properties(new taction(this)), a_scan_services_input(new taction(this))
{
    tcolor_delg::install(tree);
    // A double click opens properties or starts a scan in on_double_clicked, so it must not expand
    // the row as well.
    tree->setExpandsOnDoubleClick(false);
    tree->setColumnCount(2);
    tree->setIconSize(QSize(36, 16));
    tree->setDragEnabled(true);
    tree->setDropIndicatorShown(true);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QHeaderView* header = tree->header();
    tree->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    tree->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    header->setSectionsMovable(false);
    // The user can't resize the bitrate column; its width is set in set_texts.
    header->setSectionResizeMode(1, QHeaderView::Fixed);

    connect(a_descriptor_properties, &QAction::triggered, this,
            &txdvb_tree_impl::on_a_descriptor_properties);
    connect(a_sdt_service_properties, &QAction::triggered, this,
            &txdvb_tree_impl::on_a_sdt_service_properties);
    connect(a_scan_services_input, &QAction::triggered, this,
            &txdvb_tree_impl::on_a_scan_services_input);
    // Without epg_actions these three actions are not created, which is why set_texts and
    // context_menu test their pointers.
    if (epg_actions) {
        a_scan_epg_input = new taction(this);
        a_scan_selected_services_epg = new taction(this);
        a_scan_epg_input_services = new taction(this);
        connect(a_scan_epg_input, &QAction::triggered, this,
                &txdvb_tree_impl::on_a_scan_epg_input);
        connect(a_scan_selected_services_epg, &QAction::triggered, this,
                &txdvb_tree_impl::on_a_scan_selected_services_epg);
        connect(a_scan_epg_input_services, &QAction::triggered, this,
                &txdvb_tree_impl::on_a_scan_epg_input_services);
    }
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &txdvb_tree_impl::on_double_clicked);

    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < input_count; ++i) {
        // Row i gets input index i and lands at place i of inputs; set_input_services and the scan
        // signals depend on the two being equal.
        const txdvb_tree_context context{input_count, i, 0};
        auto* input = new txdvb_item_src_root_input(&context);
        inputs << input;
        rows << input;
    }
    tree->addTopLevelItems(rows);
    // Expansion is a state of the view, so it can be set only after the rows have been added to
    // the tree.
    for (QTreeWidgetItem* row : rows)
        row->setExpanded(true);
    // The longest stream-type names scroll sideways rather than run under the bitrates.
    new CaptionColumnFit(tree);
}

void txdvb_tree_impl::set_texts()
{
    tree->setHeaderLabels({tr("Входы"), tr("Битрейты,\nсредн./макс.")});
    // The sample text, measured in the tree's current font, fixes the width of the bitrate column.
    // After a change of font, or with a longer bitrate format, the width is right only once this
    // has run again with a fitting sample.
    tree->header()->resizeSection(1, tree->fontMetrics().horizontalAdvance(
                                         tr("_999.00/000.00 Mbps_")));
    a_descriptor_properties->setText(tr("Свойства дескриптора"));
    a_sdt_service_properties->setText(tr("Свойства"));
    a_scan_services_input->setText(tr("Сканировать программы"));
    if (a_scan_epg_input)
        a_scan_epg_input->setText(tr("Сканировать EPG входа"));
    if (a_scan_selected_services_epg)
        a_scan_selected_services_epg->setText(scan_selected_text(1));
    if (a_scan_epg_input_services)
        a_scan_epg_input_services->setText(tr("Сканировать EPG входых программ"));
}

QMenu* txdvb_tree_impl::context_menu(QTreeWidgetItem* row)
{
    if (!row)
        return nullptr;
    // This adds the row to the selection without clearing the rest, so the checks below still see
    // the other selected rows.
    if (!row->isSelected())
        row->setSelected(true);
    const QList<QTreeWidgetItem*> programmes = tree->selected_items_of_type(txdvb_type_program);
    // Selected programmes take precedence over the clicked row: with two programmes and an SDT row
    // selected, a click on the SDT row still offers the EPG scan of both programmes. If the EPG
    // actions don't exist, such a selection gets no menu at all, not even the expand actions.
    if (!programmes.isEmpty()) {
        if (!a_scan_selected_services_epg)
            return nullptr;
        a_scan_selected_services_epg->setText(scan_selected_text(int(programmes.size())));
        auto* menu = new QMenu(tree);
        menu->addAction(a_scan_selected_services_epg);
        return tree->append_expand_actions(menu, row);
    }
    // The other actions work on one row, so exactly one may be selected and it must be the clicked
    // one.
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    if (selected.size() != 1 || selected.first() != row)
        return nullptr;
    QMenu* menu = nullptr;
    // The menu is created by the first action that exists. A row type without actions therefore
    // hands a null menu to append_expand_actions.
    const auto with = [&menu, this](QAction* action) {
        if (!action)
            return;
        if (!menu)
            menu = new QMenu(tree);
        menu->addAction(action);
    };
    switch (row->type()) {
    case txdvb_type_xdesc: with(a_descriptor_properties); break;
    case txdvb_type_xdesc_detail:
        // Only a detail directly below its descriptor gets the action; deeper details get none
        // here, though a double click on them still runs the slot.
        if (row->parent() && row->parent()->type() == txdvb_type_xdesc)
            with(a_descriptor_properties);
        break;
    case txdvb_type_sdt: with(a_sdt_service_properties); break;
    case txdvb_type_src_root_input:
        with(a_scan_services_input);
        with(a_scan_epg_input);
        break;
    case txdvb_type_src_root_programs: with(a_scan_epg_input_services); break;
    default: break;
    }
    return tree->append_expand_actions(menu, row);
}

namespace {

// The programme rows a dragged row stands for: itself, or the programmes under it; once each.
void add_programmes_of(QTreeWidgetItem* row, QList<QTreeWidgetItem*>& programmes)
{
    if (row->type() == txdvb_type_program) {
        // Duplicates arise when a programmes row is dragged together with some of its children:
        // the parent with A and B, plus A itself, yields A and B once each, in the order first
        // met.
        if (!programmes.contains(row))
            programmes << row;
        return;
    }
    for (int i = 0; i < row->childCount(); ++i)
        if (row->child(i)->type() == txdvb_type_program && !programmes.contains(row->child(i)))
            programmes << row->child(i);
}

// The CA descriptors of the inputs' CATs that share an (input, CA system) with the rows.
QList<QTreeWidgetItem*> cat_rows(const QList<txdvb_item_src_root_input*>& inputs, const ca_keys& keys)
{
    QList<QTreeWidgetItem*> out;
    if (keys.empty())
        return out;
    for (const txdvb_item_src_root_input* input : inputs) {
        // An input without a CAT gives null here and its loop doesn't run.
        const QTreeWidgetItem* cat = input->tables_item()->cat_row();
        for (int i = 0; cat && i < cat->childCount(); ++i) {
            QTreeWidgetItem* row = cat->child(i);
            if (row->type() != txdvb_type_xdesc)
                continue;
            const txdvb_desc* desc = txdvb_item_descriptor(row);
            uint16_t system = 0;
            // The input is part of the match because two inputs may use the same CA system with
            // different PIDs in their CATs. Key (0, 0x0500) takes the rows with that system from
            // input 0 and leaves those of input 1. If several rows of one CAT match, all of them
            // are added.
            if (desc && desc->tag() == dvb_tag::ca && desc->parse_ca(&system, nullptr, nullptr) &&
                keys.count({input->input_index(), system}))
                out << row;
        }
    }
    return out;
}

QMimeData* mime_of(const char* format, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(format), bytes);
    return data;
}

// The programmes the rows stand for, with the CAT descriptors they name; null for none.
QMimeData* programme_data(const QList<txdvb_item_src_root_input*>& inputs,
                          const QList<QTreeWidgetItem*>& rows)
{
    QList<QTreeWidgetItem*> programmes;
    for (QTreeWidgetItem* row : rows)
        add_programmes_of(row, programmes);
    if (programmes.isEmpty())
        return nullptr;
    ca_keys keys;
    // The keys are gathered over all programmes before the CATs are searched, so a CAT descriptor
    // shared by several programmes enters the image once.
    for (const QTreeWidgetItem* p : programmes)
        add_programme_ca_keys(p, keys);
    return mime_of(xdvb_mime::services_list, write_programme_image(programmes, cat_rows(inputs, keys)));
}

}  // namespace

QMimeData* txdvb_tree_impl::mime_data(const QList<QTreeWidgetItem*>& rows) const
{
    // The payload format depends on the row type, so a mixed selection can't be dragged. A null
    // result makes Qt start no drag; otherwise Qt takes over the returned object.
    QMap<int, QList<QTreeWidgetItem*>> groups;
    ttreewidget::group_items_by_type(rows, groups);
    if (groups.isEmpty())
        return nullptr;
    // The one mixture allowed: programmes and programmes rows both come down to a list of
    // programmes, so they share a format.
    if (groups.size() == 2 && groups.contains(txdvb_type_program) &&
        groups.contains(txdvb_type_src_root_programs))
        return programme_data(inputs, rows);
    if (groups.size() != 1)
        return nullptr;
    const QList<QTreeWidgetItem*>& same = groups.first();
    ca_keys keys;
    switch (groups.firstKey()) {
    case txdvb_type_xdesc:
        for (const QTreeWidgetItem* row : same)
            add_ca_key(row, keys);
        return mime_of(xdvb_mime::desc_list, write_descriptor_drag(same, cat_rows(inputs, keys)));
    case txdvb_type_program:
    case txdvb_type_src_root_programs: return programme_data(inputs, same);
    case txdvb_type_src_stream:
        for (const QTreeWidgetItem* row : same)
            add_stream_ca_keys(row, keys);
        return mime_of(xdvb_mime::streams_list, write_stream_image(same, cat_rows(inputs, keys), true));
    // PID rows carry no descriptors, so no CAT rows go with them.
    case txdvb_type_src_pid: return mime_of(xdvb_mime::pids_list, write_pids_image(same));
    default: return nullptr;
    }
}

void txdvb_tree_impl::on_a_descriptor_properties()
{
    QTreeWidgetItem* row = tree->selected_item_of_type(txdvb_type_xdesc);
    // With no descriptor row selected, a selected detail row leads to the descriptor it belongs
    // to.
    if (!row) {
        QTreeWidgetItem* detail = tree->selected_item_of_type(txdvb_type_xdesc_detail);
        auto* d = dynamic_cast<txdvb_item*>(detail);
        row = d ? d->owning_desc_item() : nullptr;
    }
    auto* item = dynamic_cast<txdvb_item_xdesc*>(row);
    if (!item || !item->descriptor())
        return;
    xDvbDescUi::show_descriptor(item->tree_context()->input_count, item->descriptor(), item, tree,
                                Qt::WindowFlags());
}

void txdvb_tree_impl::on_a_sdt_service_properties()
{
    QTreeWidgetItem* row = tree->selected_item_of_type(txdvb_type_sdt);
    if (!row)
        return;
    // The dialog is filled from the parameters stored in the programme, not from the SDT row, so
    // the row's parent has to be a source programme.
    const auto* programme = dynamic_cast<const txdvb_item_src_program*>(row->parent());
    if (!programme)
        return;
    tsdt_service_params_dlg::show_service(programme->sdt_params(), tree);
}

void txdvb_tree_impl::on_a_scan_services_input()
{
    if (const auto* input = dynamic_cast<const txdvb_item_src_root_input*>(
            tree->selected_item_of_type(txdvb_type_src_root_input)))
        emit tree->sgn_services_scan(input->input_index());
}

void txdvb_tree_impl::on_a_scan_epg_input()
{
    if (const auto* input = dynamic_cast<const txdvb_item_src_root_input*>(
            tree->selected_item_of_type(txdvb_type_src_root_input)))
        emit tree->sgn_epg_scan(input->input_index());
}

void txdvb_tree_impl::on_a_scan_epg_input_services()
{
    const auto* programmes = dynamic_cast<const txdvb_item_src_root_programs*>(
        tree->selected_item_of_type(txdvb_type_src_root_programs));
    if (!programmes)
        return;
    Epg::tepg_scan_service_queries queries;
    programmes->add_epg_scan_queries(queries);
    // The queries come from the programme rows, so an input whose services were not scanned has
    // none to offer.
    if (queries.isEmpty()) {
        MsgBox::error(tree, tr("Список программ пуст. Необходимо выполнить\nсканирование программ "
                               "перед сканированием EPG."));
        return;
    }
    emit tree->sgn_scan_epg_services(queries);
}

void txdvb_tree_impl::on_a_scan_selected_services_epg()
{
    Epg::tepg_scan_service_queries queries;
    for (const QTreeWidgetItem* row : tree->selected_items_of_type(txdvb_type_program))
        if (const auto* p = dynamic_cast<const txdvb_item_program_base*>(row))
            p->add_epg_scan_query(queries);
    // The signal is never sent with an empty query list; the user gets a message instead.
    if (queries.isEmpty()) {
        MsgBox::error(tree, tr("Не выбрано ни одной программы"));
        return;
    }
    emit tree->sgn_scan_epg_services(queries);
}

void txdvb_tree_impl::on_double_clicked(QTreeWidgetItem* row, int column)
{
    // Double clicks on the bitrate column are ignored.
    if (!row || column != 0)
        return;
    // The slots use the selection rather than this row; normally the first press of the double
    // click has already selected it.
    switch (row->type()) {
    case txdvb_type_xdesc:
    case txdvb_type_xdesc_detail: on_a_descriptor_properties(); break;
    case txdvb_type_sdt: on_a_sdt_service_properties(); break;
    case txdvb_type_src_root_input: on_a_scan_services_input(); break;
    default: break;
    }
}

// --- Tree ------------------------------------------------------------------------------------

txdvb_tree::txdvb_tree(int input_count, bool epg_actions, QWidget* parent)
    : ttreewidget(parent), m_impl(new txdvb_tree_impl(this, input_count, epg_actions))
{
    // refresh works through m_impl, so it can't run inside the constructor of txdvb_tree_impl,
    // when that pointer is not yet set.
    refresh();
}

txdvb_tree::~txdvb_tree()
{
    // m_impl has no QObject parent and must be deleted here. The input rows it lists belong to the
    // tree, which deletes them afterwards.
    delete m_impl;
}

void txdvb_tree::refresh()
{
    m_impl->set_texts();
    for (txdvb_item_src_root_input* input : m_impl->inputs)
        ttreewidget_item_refresh(input, true, true);
}

bool txdvb_tree::set_input_services(int input, const svc_list* list)
{
    if (input < 0 || input >= m_impl->inputs.size())
        return false;
    // The result tells only that the index was in range: an invalid list also returns true and
    // leaves the input empty.
    m_impl->inputs[input]->load(list);
    return true;
}

svc_list* txdvb_tree::input_services(int input) const
{
    if (input < 0 || input >= m_impl->inputs.size())
        return nullptr;
    // The caller owns the new list and releases it with svc_list_free.
    return m_impl->inputs[input]->services();
}

std::vector<svc_list*> txdvb_tree::all_input_services() const
{
    // Entry i belongs to input i, and the caller has to free each list.
    std::vector<svc_list*> out;
    for (const txdvb_item_src_root_input* input : m_impl->inputs)
        out.push_back(input->services());
    return out;
}

bool txdvb_tree::clear_input(int input)
{
    if (input < 0 || input >= m_impl->inputs.size())
        return false;
    // Only bitrates are cleared. The programmes, tables and PIDs of the last scan stay until
    // set_input_services loads another list.
    ttreewidget_item_reset_bitrates(m_impl->inputs[input], true);
    ttreewidget_item_clear_bitrates(m_impl->inputs[input], true, true);
    return true;
}

int txdvb_tree::input_count() const
{
    return int(m_impl->inputs.size());
}

txdvb_item_src_root_input* txdvb_tree::input_item(int input) const
{
    return input >= 0 && input < m_impl->inputs.size() ? m_impl->inputs[input] : nullptr;
}

void txdvb_tree::collect_baud_units(Baudrates::BaudUnitsMap& units) const
{
    // Earlier contents of the caller's map are dropped; the result covers the inputs of this tree
    // alone.
    units.clear();
    for (const txdvb_item_src_root_input* input : m_impl->inputs) {
        Baudrates::BaudUnitsMap one;
        input->collect_units(one);
        Baudrates::mergeUnits(units, one);
    }
}

void txdvb_tree::clear_baudrates()
{
    for (txdvb_item_src_root_input* input : m_impl->inputs)
        ttreewidget_item_clear_bitrates(input, true, true);
}

void txdvb_tree::contextMenuEvent(QContextMenuEvent* event)
{
    // The position is the viewport's, where the event arose.
    QMenu* menu = m_impl->context_menu(itemAt(event->pos()));
    if (!menu)
        return;
    // exec blocks until the menu closes, so the menu can be deleted right after it. The scan and
    // property actions survive that: addAction doesn't pass ownership to the menu, and they are
    // used again next time.
    menu->exec(event->globalPos());
    delete menu;
}

QMimeData* txdvb_tree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    return m_impl->mime_data(items);
}
