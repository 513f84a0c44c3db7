/*
 * Edits a logical channel descriptor as a table of programme numbers, logical numbers and
 * visibility flags, with the programmes that already exist in the tree offered beside it. On
 * construction the owner row is traced to its programmes root, and the programmes of each stream
 * are copied into PnListModel. The chooser switches that model's current stream, from which the
 * Add actions copy rows into LcnTableModel. Decoding fills the same table and encoding builds the
 * payload from it. Widgets and connections must exist before the models are loaded, because
 * loading emits signals that set the widgets' state.
 */
#include "dvb/widgets/desc/tags/txdvb_desc83_editor_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/dvb_tag.h"
#include "core/exception.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/tpn_delegate.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_programme_node.h"
#include "dvb/model/tree_row_types.h"
#include "dvb/names/dvb_names.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "gui_base/msgbox.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/ttreewidget.h"
#include "gui_base/txhex_dec_edit.h"

namespace {

// Null for a null item and for a row that does not implement txdvb_programme_node, so callers can
// pass the result of a failed search straight in.
QTreeWidgetItem* node_root(const QTreeWidgetItem* item)
{
    const auto* node = dynamic_cast<const txdvb_programme_node*>(item);
    return node ? node->programmes_root() : nullptr;
}

QLabel* bold_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

PnListModel::PnListModel(QObject* parent) : QAbstractListModel(parent) {}

const PnListModel::Stream* PnListModel::current() const
{
    // constFind() does not create an entry, unlike operator[]. The pointer refers into the map, so
    // don't hold it across a change to m_streams.
    const auto it = m_streams.constFind(m_current);
    return it == m_streams.cend() ? nullptr : &it.value();
}

int PnListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children because the list is flat; without a current stream the list
    // is empty.
    const Stream* s = current();
    return parent.isValid() || !s ? 0 : int(s->numbers.size());
}

QString PnListModel::pn_text(uint16_t number) const
{
    const Stream* s = current();
    const QString pn = xdvb_format_prg_num(number);
    // Both values go into a single arg() call, so a programme name that happens to contain "%2" is
    // not substituted again.
    if (s && s->programmes.contains(number))
        return QStringLiteral("%1 (%2)").arg(s->programmes.value(number).name, pn);
    return QStringLiteral("(%1)").arg(pn);
}

QIcon PnListModel::pn_icon(uint16_t number) const
{
    const Stream* s = current();
    return s && s->programmes.contains(number) ? s->programmes.value(number).icon : QIcon();
}

QVariant PnListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    qint64 number = -1;
    if (role == Qt::DisplayRole || role == Qt::DecorationRole)
        number = numberAt(index.row());
    else if (role == Qt::UserRole || role == Qt::UserRole + 1)
        number = qint64(index.internalId());
    else
        return {};
    // Also catches the -1 that numberAt() gives for a bad row, before the value is narrowed to 16
    // bits.
    if (number < 0 || number > 0xFFFF)
        return {};
    if (role == Qt::DisplayRole || role == Qt::UserRole)
        return pn_text(uint16_t(number));
    const QIcon icon = pn_icon(uint16_t(number));
    return icon.isNull() ? QVariant() : QVariant(icon);
}

int PnListModel::numberAt(int row) const
{
    const Stream* s = current();
    return s && row >= 0 && row < s->numbers.size() ? s->numbers[row] : -1;
}

bool PnListModel::knows(uint16_t number) const
{
    const Stream* s = current();
    return s && s->programmes.contains(number);
}

bool PnListModel::isChecked(uint16_t number) const
{
    // An unknown number yields a default Programme, whose flag is true, so it counts as checked;
    // without a current stream the answer is false. Call knows() first where the difference
    // matters.
    const Stream* s = current();
    return s && s->programmes.value(number).checked;
}

void PnListModel::setCurrentStream(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    if (index >= 0) {
        beginResetModel();
        // operator[] creates an empty entry on first use, so a stream without programmes becomes a
        // valid current stream with zero rows.
        m_streams[index];
        endResetModel();
    }
}

void PnListModel::addProgramme(uint16_t number, const QIcon& icon, const QString& name, bool checked)
{
    // Without a selected stream there is nowhere to store the programme, and it is dropped.
    if (m_current < 0)
        return;
    Stream& s = m_streams[m_current];
    if (!s.programmes.contains(number)) {
        const int row = int(s.numbers.size());
        beginInsertRows(QModelIndex(), row, row);
        // The list and the hash are both updated between the begin and end calls, so a view that
        // reacts to the new row finds its name and icon.
        s.numbers.append(number);
        s.programmes.insert(number, {icon, name, checked});
        endInsertRows();
        return;
    }
    // A known number keeps its row; just that row is announced as changed, which leaves the views'
    // selection alone.
    s.programmes.insert(number, {icon, name, checked});
    const int row = int(s.numbers.indexOf(number));
    emit dataChanged(index(row), index(row));
}

StreamsListModel::StreamsListModel(QObject* parent) : QAbstractListModel(parent) {}

int StreamsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_streams.size());
}

QVariant StreamsListModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the list because an index may have been kept from elsewhere.
    if (!index.isValid() || index.row() >= m_streams.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_streams[index.row()].first;
    if (role == Qt::DecorationRole)
        return m_streams[index.row()].second;
    return {};
}

void StreamsListModel::addStream(const QString& name, const QIcon& icon)
{
    const int row = int(m_streams.size());
    beginInsertRows(QModelIndex(), row, row);
    m_streams.append({name, icon});
    endInsertRows();
}

QTreeWidgetItem* lcn_programmes_root(const QTreeWidgetItem* owner)
{
    // The descriptor rows and the rows owning a descriptor loop of the trees that hold
    // programmes.
    static const QSet<int> owner_types = {
        txdvb_type_xdesc,           txdvb_type_sdt,        txdvb_type_nit_root_desc,
        txdvb_type_nit_transponder, txdvb_type_nit_transponder_root_desc,
        txdvb_type_root_cat,        txdvb_type_root_tot,   txmuxer_type_stream,
        txmuxer_type_pmt,           CatRootType,           TotRootType,
        PmtType,                    SdtType,               ElementaryStreamType,
        DescriptorType,             NitDescRootType,       NitTransponderDescRootType,
    };
    // Other row types have no stream to offer. The null result makes loadStreams() return at once,
    // leaving both lists empty.
    if (!owner || !owner_types.contains(owner->type()))
        return nullptr;
    // A source input, the multiplexer's root or an output stream keeps the programmes.
    return node_root(find_ancestor(owner, [](const QTreeWidgetItem* up) { return node_root(up); }));
}

txdvb_desc83_editor_widget::txdvb_desc83_editor_widget(int output_flag, int context,
                                                       int input_count, txdvb_item* owner,
                                                       QWidget* parent, Qt::WindowFlags flags)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent, flags)
{
    auto* grid = new QGridLayout(this);
    m_show = new QCheckBox(tr("Отображать существующие программы"), this);
    grid->addWidget(m_show, 0, 0, 2, 2, Qt::AlignTop);
    grid->addWidget(bold_label(tr("Назначенные программы"), this), 2, 0);
    m_table = new QTableView(this);
    m_table->setIconSize(QSize(36, 16));
    m_table->setItemDelegateForColumn(0, new tPnDelegate(m_table));
    grid->addWidget(m_table, 3, 0);

    tpushbutton* add_all_button = buildButtons(grid);
    // These widgets make sense only while existing programmes are shown, so usePnRefChanged
    // switches their visibility together.
    QList<QWidget*> hidden{m_add_button, add_all_button};
    hidden << buildExistingColumn(grid, output_flag);
    buildNotes(grid);
    grid->setColumnStretch(0, 3);

    connect(m_show, &QCheckBox::toggled, this, &txdvb_desc83_editor_widget::setUsePnReference);
    for (QWidget* w : std::as_const(hidden))
        connect(this, &txdvb_desc83_editor_widget::usePnRefChanged, w, &QWidget::setVisible);
    // Has to be connected before setUpModels(), which emits this signal while loading; a later
    // connection would miss it and leave the chooser's state unset.
    connect(this, &txdvb_desc83_editor_widget::singleOutputDeviceDetected, m_chooser,
            &QWidget::setDisabled);
    setUpModels(owner);
}

// The buttons between the two tables; the add-all one is given back.
tpushbutton* txdvb_desc83_editor_widget::buildButtons(QGridLayout* grid)
{
    // The slot parameter is generic so that a pointer to any of the member slots can be passed.
    // The bool that triggered() carries is dropped, as those slots take no argument.
    auto make_action = [this](const QString& symbol, const QString& word, auto slot) {
        auto* a = new QAction(symbol + QLatin1Char('\n') + word, this);
        connect(a, &QAction::triggered, this, slot);
        // Create keeps this state, since nothing here changes it later; the add and delete actions
        // are recalculated when rows come and go.
        a->setEnabled(!is_read_only());
        return a;
    };
    m_create = make_action(QStringLiteral("+"), tr("Создать"), &txdvb_desc83_editor_widget::addManual);
    m_add = make_action(QStringLiteral("<"), tr("Добавить"), &txdvb_desc83_editor_widget::addSelected);
    m_add_all = make_action(QStringLiteral("<<"), tr("Добавить все"), &txdvb_desc83_editor_widget::addAll);
    m_delete = make_action(QStringLiteral(">"), tr("Удалить"), &txdvb_desc83_editor_widget::delSelected);
    m_delete_all = make_action(QStringLiteral(">>"), tr("Удалить все"), &txdvb_desc83_editor_widget::delAll);
    auto* buttons = new QVBoxLayout();
    // The qualified QPushButton::sizeHint() call goes past any override in tpushbutton and
    // measures the real two-line caption.
    auto button = [this](QAction* a) {
        auto* b = new tpushbutton(false, this);
        b->set_action(a);
        // Two lines of caption: taller than the uniform height of one.
        b->setMinimumHeight(b->QPushButton::sizeHint().height());
        return b;
    };
    buttons->addStretch(1);
    buttons->addWidget(button(m_create));
    m_add_button = button(m_add);
    buttons->addWidget(m_add_button);
    // Not kept in a member: the constructor needs it once, to add it to the widgets that are shown
    // and hidden together.
    tpushbutton* add_all_button = button(m_add_all);
    buttons->addWidget(add_all_button);
    buttons->addSpacing(48);
    buttons->addWidget(button(m_delete));
    buttons->addWidget(button(m_delete_all));
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 1);
    return add_all_button;
}

// The chooser of the stream and its programmes at the right; the widgets are given back.
QList<QWidget*> txdvb_desc83_editor_widget::buildExistingColumn(QGridLayout* grid, int output_flag)
{
    auto* stream_label = bold_label(output_flag ? tr("Выходной поток") : tr("Вход"), this);
    grid->addWidget(stream_label, 0, 2);
    m_chooser = new QComboBox(this);
    grid->addWidget(m_chooser, 1, 2);
    auto* existing_label = bold_label(tr("Существующие программы"), this);
    grid->addWidget(existing_label, 2, 2);
    m_programmes = new QTableView(this);
    m_programmes->setIconSize(QSize(36, 16));
    // The list is a source to pick from; changes are made in the table on the left.
    m_programmes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_programmes->horizontalHeader()->hide();
    m_programmes->verticalHeader()->hide();
    m_programmes->horizontalHeader()->setStretchLastSection(true);
    grid->addWidget(m_programmes, 3, 2);
    return {stream_label, m_chooser, existing_label, m_programmes};
}

void txdvb_desc83_editor_widget::buildNotes(QGridLayout* grid)
{
    // The limits are inserted with arg(), so the translatable text holds placeholders and not
    // numbers. Both notes span the three columns below the tables.
    auto* hint1 = new QLabel(txuser_io::superscript_number(1) + QLatin1Char(' ') +
                                 tr("Рекомендуемые значения логических номеров [%1...%2]; "
                                    "допустимые значения [%3...%4].")
                                     .arg(1).arg(999).arg(0).arg(1023),
                             this);
    hint1->setTextFormat(Qt::RichText);
    hint1->setWordWrap(true);
    grid->addWidget(hint1, 4, 0, 1, 3);
    auto* hint2 = new QLabel(txuser_io::superscript_number(2) + QLatin1Char(' ') +
                                 tr("Признак видимости может не поддерживаться некоторым приёмным "
                                    "оборудованием. В таком случае рекомендуется оставить его "
                                    "включенным."),
                             this);
    hint2->setTextFormat(Qt::RichText);
    hint2->setWordWrap(true);
    grid->addWidget(hint2, 5, 0, 1, 3);
}

void txdvb_desc83_editor_widget::setUpModels(txdvb_item* owner)
{
    m_streams = new StreamsListModel(this);
    m_pn = new PnListModel(this);
    // Fills both models before the views are attached, and leaves m_pn on the owner's stream,
    // which the chooser then takes over.
    loadStreams(owner);
    m_chooser->setModel(m_streams);
    m_chooser->setCurrentIndex(m_pn->currentStream());
    m_programmes->setModel(m_pn);
    m_programmes->resizeRowsToContents();
    // Connected after the first selection on purpose. QComboBox::setModel() selects row 0 by
    // itself; with the handler already attached, an owner on stream 2 would have m_pn moved to 0,
    // and currentStream() would then give back 0.
    connect(m_chooser, &QComboBox::currentIndexChanged, m_programmes, &QAbstractItemView::reset);
    connect(m_chooser, &QComboBox::currentIndexChanged, this,
            &txdvb_desc83_editor_widget::onCurrentStreamIndexChange);

    // Created before updateDeleteActions(), setUsePnReference() and fitTable() are called, since
    // all of them depend on it or on its rows.
    m_lcn = new LcnTableModel(is_read_only(), this);
    m_lcn->setPnModel(m_pn);
    m_table->setModel(m_lcn);
    updateDeleteActions();
    // The check box has not been toggled yet, so its initial state is announced by hand. It starts
    // unchecked, which hides the widgets of the existing programmes.
    emit usePnRefChanged(m_show->isChecked());
    m_lcn->setUsePnReference(m_show->isChecked());
    fitTable();
}

void txdvb_desc83_editor_widget::loadStreams(txdvb_item* owner)
{
    QTreeWidgetItem* root = lcn_programmes_root(owner);
    if (!root)
        return;
    int current = -1;
    // The type of the root tells which tree the owner is in, and so where its sibling streams are
    // found.
    switch (root->type()) {
    case txdvb_type_src_root_programs: {
        const auto* si = dynamic_cast<const txdvb_item*>(root);
        // The signal disables the chooser when there is a single input, or when the root is not a
        // txdvb_item and has no context to ask.
        emit singleOutputDeviceDetected(!si || si->tree_context()->input_count == 1);
        QTreeWidget* tree = root->treeWidget();
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* input = tree->topLevelItem(i);
            if (input->type() != txdvb_type_src_root_input)
                continue;
            const auto* node = dynamic_cast<const txdvb_programme_node*>(input);
            // One entry per input, so the chooser can show any of them.
            m_streams->addStream(node ? node->caption_key() : input->text(0),
                                 node ? node->caption_icon() : input->icon(0));
            // An input without a programmes root is still listed, but nothing is filled in for it.
            if (QTreeWidgetItem* programmes = node_root(input)) {
                fillProgrammes(programmes, i);
                if (programmes == root)
                    current = i;
            }
        }
        break;
    }
    // This tree has one set of programmes. It is stored as stream 0 with no entry in the chooser,
    // which stays empty and disabled.
    case txmuxer_type_root_programms:
        emit singleOutputDeviceDetected(true);
        fillProgrammes(root, 0);
        current = 0;
        break;
    case ProgrammesRootType: {
        emit singleOutputDeviceDetected(false);
        QTreeWidgetItem* output = find_ancestor(owner, StreamerOutputType);
        if (!output)
            return;
        // Each child gets a chooser entry, even one that has no programmes, so that chooser row i
        // and stream i in m_pn stay the same stream.
        for (int i = 0; i < output->childCount(); ++i) {
            QTreeWidgetItem* stream = output->child(i);
            const auto* node = dynamic_cast<const txdvb_programme_node*>(stream);
            m_streams->addStream(node ? node->caption_key() : stream->text(0), stream->icon(0));
            if (QTreeWidgetItem* programmes = node_root(stream)) {
                fillProgrammes(programmes, i);
                if (programmes == root)
                    current = i;
            }
        }
        break;
    }
    default: return;
    }
    // Filling has left m_pn on the last stream it filled. Going through -1 gets past the early
    // return in setCurrentStream(), so the model is reset even if that stream is also the wanted
    // one. If no stream matched, current is -1 and the list stays empty.
    m_pn->setCurrentStream(-1);
    m_pn->setCurrentStream(current);
    updateAddActions();
}

void txdvb_desc83_editor_widget::fillProgrammes(QTreeWidgetItem* root, int stream)
{
    // A side effect the caller must undo: the model is left on this stream afterwards.
    m_pn->setCurrentStream(stream);
    const bool output = root->type() == ProgrammesRootType;
    // The first row with a given number wins. Without this set, addProgramme() would overwrite its
    // name, icon and flag with those of a later duplicate.
    QSet<uint16_t> seen;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* child = root->child(i);
        // Stays -1 if the row reports no type, and then reaches the icon lookup as 0xFFFFFFFF.
        int type = -1;
        QString name;
        bool scrambled = false;
        uint16_t number = 0;
        // Programmes of an output stream are reached through txdvb_programme_node, those of the
        // other trees through txdvb_item_program_base. Rows of another class are passed over, and
        // so is number 0, which in a PAT denotes the network PID and not a programme.
        if (output) {
            const auto* p = dynamic_cast<const txdvb_programme_node*>(child);
            if (!p)
                continue;
            number = p->node_programme_number();
            if (number == 0 || seen.contains(number))
                continue;
            p->node_service_info(&type, &name, nullptr);
            scrambled = p->node_scrambled();
        } else {
            const auto* p = dynamic_cast<const txdvb_item_program_base*>(child);
            if (!p)
                continue;
            number = p->programme_number();
            if (number == 0 || seen.contains(number))
                continue;
            p->service_name_strings(&type, &name, nullptr, &scrambled);
        }
        seen.insert(number);
        const auto* item = dynamic_cast<const ttreewidget_item*>(child);
        // A plain row counts as checked only when fully checked; a partial state gives false. The
        // flag later becomes the visibility of the entry made from this programme.
        const bool checked = item ? item->is_checked() : child->checkState(0) == Qt::Checked;
        m_pn->addProgramme(number, dvb_service_type_icon(unsigned(type), scrambled), name, checked);
    }
}

void txdvb_desc83_editor_widget::updateAddActions()
{
    // rowCount() refers to the current stream, so this must be called again after each change of
    // stream.
    const bool any = !is_read_only() && m_pn->rowCount() > 0;
    m_add->setEnabled(any);
    m_add_all->setEnabled(any);
}

void txdvb_desc83_editor_widget::updateDeleteActions()
{
    // Call after each change to the table's rows; the model does not update the actions by itself
    // here.
    const bool any = !is_read_only() && m_lcn->rowCount() > 0;
    m_delete->setEnabled(any);
    m_delete_all->setEnabled(any);
}

// Every column in view: the table is as wide as its columns (the programme column follows the
// longest name), so no header or cell ends at the table's edge.
void txdvb_desc83_editor_widget::fitTable()
{
    // Must come first, as the header length used below is the sum of the resized columns.
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    const QHeaderView* rows = m_table->verticalHeader();
    const int scrollBar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    // Columns of 220 pixels in total, a row header of 30, a frame of 1 on each side and a scroll
    // bar of 16 give 220 + 30 + 2 + 16 = 268. The scroll bar is counted even while hidden, so its
    // appearance does not cover a column.
    m_table->setMinimumWidth(m_table->horizontalHeader()->length() +
                             (rows->isVisible() ? rows->sizeHint().width() : 0) +
                             2 * m_table->frameWidth() + scrollBar);
}

void txdvb_desc83_editor_widget::setUsePnReference(bool use)
{
    emit usePnRefChanged(use);
    m_lcn->setUsePnReference(use);
    // The text of the programme column depends on this mode, so the table is measured again.
    fitTable();
}

void txdvb_desc83_editor_widget::onCurrentStreamIndexChange(int index)
{
    m_pn->setCurrentStream(index);
    // The new stream brings other rows, so their heights and the state of the add actions are
    // worked out again.
    m_programmes->resizeRowsToContents();
    updateAddActions();
}

void txdvb_desc83_editor_widget::addManual()
{
    // Adds an entry with programme number 0 and logical number 0, marked visible, for the user to
    // fill in. If the model refuses it, there is no new row to open for editing.
    if (!showingErrors(this, [&] { m_lcn->addEntry(0, 0, true, true); })) {
        updateDeleteActions();
        return;
    }
    m_table->resizeRowsToContents();
    // Relies on the model placing the new entry in the last row.
    const QModelIndex cell = m_lcn->index(m_lcn->rowCount() - 1, 0);
    m_table->clearSelection();
    m_table->setCurrentIndex(cell);
    m_table->edit(cell);
    updateDeleteActions();
}

void txdvb_desc83_editor_widget::addNumbers(const QList<int>& rows)
{
    // The whole loop runs under one error handler: an exception from addEntry() ends it, so the
    // remaining rows are not tried, while entries added before it stay.
    showingErrors(this, [&] {
        for (int row : rows) {
            // A row outside the current stream gives -1 and is skipped. Logical number 0 is a
            // starting value for the user to change.
            const int number = m_pn->numberAt(row);
            if (number < 0 || !m_pn->knows(uint16_t(number)))
                continue;
            m_lcn->addEntry(uint16_t(number), 0, m_pn->isChecked(uint16_t(number)), false);
        }
    });
    fitTable();
    updateDeleteActions();
}

void txdvb_desc83_editor_widget::addSelected()
{
    QList<int> rows;
    // The list has a single column, so a selected row appears once and needs no check for
    // duplicates.
    for (const QModelIndex& i : m_programmes->selectionModel()->selectedIndexes())
        rows << i.row();
    addNumbers(rows);
}

void txdvb_desc83_editor_widget::addAll()
{
    QList<int> rows;
    for (int r = 0; r < m_pn->rowCount(); ++r)
        rows << r;
    addNumbers(rows);
}

void txdvb_desc83_editor_widget::delSelected()
{
    QList<int> rows;
    // The table has several columns, so one row can contribute several selected cells; it is
    // collected once.
    for (const QModelIndex& i : m_table->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    // Removal goes from the bottom up so that the remaining row numbers stay valid. For rows 1 and
    // 3, removing 1 first would turn row 3 into row 2, and the wrong entry would go next.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        if (row < m_lcn->rowCount())
            m_lcn->removeEntry(row);
    updateDeleteActions();
}

void txdvb_desc83_editor_widget::delAll()
{
    clear();
    // clear() leaves the actions alone, because decode() also calls it and updates them after
    // loading.
    m_delete->setEnabled(false);
    m_delete_all->setEnabled(false);
}

void txdvb_desc83_editor_widget::clear()
{
    // Painting is suspended so that the table is redrawn once, after the model is empty.
    m_table->setUpdatesEnabled(false);
    m_lcn->clear();
    m_table->setUpdatesEnabled(true);
}

void txdvb_desc83_editor_widget::decode(const txdvb_desc* desc)
{
    // Runs before the checks, so a null descriptor, another tag or a payload that does not parse
    // leaves an empty table and not the previous entries.
    clear();
    QVector<LcnEntry> entries;
    if (desc && desc->tag() == dvb_tag::logical_channel && desc->is_valid() &&
        txdesc83_parse(desc->payload(), desc->length(), &entries)) {
        try {
            // A descriptor body has at most 255 bytes and an entry takes four, so 63 entries (252
            // bytes) fit. Should addEntry() still throw, the entries before it are kept.
            for (const LcnEntry& e : entries)
                m_lcn->addEntry(e.programme_number, e.logical_number, e.visible, true);
        } catch (const Exception&) {
            // a valid payload holds at most 63 entries
        }
    }
    fitTable();
    updateDeleteActions();
}

txdvb_desc* txdvb_desc83_editor_widget::encode(QString* error, QString*)
{
    // An empty table is reported as an error, so no descriptor without entries is produced.
    if (m_lcn->rowCount() == 0) {
        *error = tr("Сформированный дескриптор не содержит данных.");
        return nullptr;
    }
    // Ownership passes to the caller; the widget keeps no pointer to it.
    auto* desc = new txdesc83;
    desc->set_payload(txdesc83_payload(m_lcn->entries()), true, false);
    return desc;
}
