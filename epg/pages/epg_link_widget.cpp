/*
 * Shows a table in which output programmes of a device, and extra ones, are linked to channels of
 * a loaded EPG source, and turns the rows into links for an image request. The lasting state is
 * the settings entry of the current source file: refreshRows builds the rows from it, and edits
 * reported by the column delegates lead to storeLinks, which rebuilds the entry from the cells.
 * Setting a source or a programme interface makes no rows, so refreshRows has to follow.
 * collectLinks reads the same cells strictly and refuses bad numbers and conflicts, where
 * storeLinks skips the row or puts in a default.
 */
#include "epg/pages/epg_link_widget.h"

#include "core/dvb_pid.h"
#include "dvb/sections/eit_table_ids.h"
#include "dvb/widgets/dvb_service_icons.h"
#include "dvb/widgets/tcolor_delg.h"
#include "epg/model/tepg_program_numbers_interface.h"
#include "epg/settings/tepg_src_params.h"
#include "gui_base/tdvb_field_delegate.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tstring_list_delegate.h"

#include <QHeaderView>
#include <QPalette>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace EpgUi {

namespace {

// Kept 32 bits wide so that a cell's number is compared before it is narrowed to quint16.
constexpr quint32 kMaxPid = dvb_highest_pid;
// Stands in an output row unless eit_ids gives another PID, and replaces an out-of-range PID when
// an extra row is saved.
constexpr quint16 kDefaultPid = SVC_PID_EIT;
// Longer captions are elided rather than pushing the numbers out of view.
constexpr int kWidestChannelColumn = 320;

// The name, the scrambling and the source channel stay out of the key. Two rows with equal numbers
// and type therefore count as the same even when one is linked to channel 7 and the other to
// channel 9, and collectLinks reports them as a conflict.
auto order_key(const tepg_link_row& r)
{
    return std::make_tuple(r.pid, r.actual, r.transport_stream_id, r.original_network_id, r.programme_number);
}

// A missing item, a cell without a value and a value that is no number all give 0 with ok false,
// so a stored 0 can still be told from an absent number.
quint32 number_of(const QTableWidgetItem* item, bool* ok)
{
    *ok = false;
    if (!item)
        return 0;
    const QVariant v = item->data(EpgLinkWidget::value_role);
    return v.isValid() ? v.toUInt(ok) : 0;
}

}  // namespace

// The std::map in collectLinks takes two rows as equal when neither is less than the other, so a
// field added to or dropped from the key changes what counts as a conflict.
bool tepg_link_row::operator<(const tepg_link_row& o) const
{
    return order_key(*this) < order_key(o);
}

EpgLinkWidget::EpgLinkWidget(Epg::tepg_src_params* settings, QWidget* parent)
    : ttablewidget(0, ColumnCount, parent), m_settings(settings),
      m_base(palette().brush(QPalette::Active, QPalette::Base)),
      m_light_green(tcolor_delg::bg_light_green()), m_light_grey(tcolor_delg::bg_light_grey()),
      m_pale_green(tcolor_delg::bg_pale_green()),
      m_extra_icon(ticon_store::instance().pixmap(QStringLiteral("minus_white")))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setIconSize(QSize(36, 16));
    if (verticalHeader()->defaultSectionSize() < 18)
        verticalHeader()->setDefaultSectionSize(18);
    // The same highlight goes into all three colour groups, so a selected row keeps its colour
    // when the table loses the focus or is disabled.
    QPalette p = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Highlight, QColor(0xDC, 0xF0, 0xFF));
    setPalette(p);

    for (int c = 0; c < ColumnCount; ++c) {
        // The table owns the header items; the pointers are kept to change text, icon and tool tip
        // later. They stay valid because refreshRows uses clearContents, which leaves headers
        // alone.
        m_headers[c] = new QTableWidgetItem();
        setHorizontalHeaderItem(c, m_headers[c]);
    }
    retranslateHeaders();

    // The view does not take ownership of a delegate, so each one gets this widget as its parent.
    auto* names = new tNonVoidStringDelegate(this);
    setItemDelegateForColumn(NameColumn, names);
    connect(names, &tNonVoidStringDelegate::valueChanged, this, &EpgLinkWidget::onEpgLinkDataChanged);
    const std::pair<int, int> fields[] = {{PidColumn, dvb_field_pid},
                                          {TsIdColumn, dvb_field_transport_stream_id},
                                          {OnIdColumn, dvb_field_original_network_id},
                                          {PnColumn, dvb_field_program_number}};
    for (const auto& [column, kind] : fields) {
        auto* d = new tDvbFieldDelegate(kind, this);
        setItemDelegateForColumn(column, d);
        connect(d, &tDvbFieldDelegate::valueChanged, this, &EpgLinkWidget::onEpgLinkDataChanged);
    }
    makeTypeDelegate();
    // An empty source gives the channel column its delegate from the start; hasSource stays false,
    // so nothing can be saved yet.
    setPreparedSource(QString(), EpgChannelChoices());
    resizeColumnsToContents();
    // No minimum width of all columns: on a narrow page the table scrolls sideways inside itself.
}

EpgLinkWidget::~EpgLinkWidget()
{
    // Delegates go with the widget as its children, but the programme interface is held by a plain
    // pointer and has to be deleted here.
    delete m_programs;
}

QString EpgLinkWidget::warningText()
{
    return tr("Обнаружены недопустимые номера программ или конфликт номеров программ.\n"
              "Рекомендуется перейти на вкладку \"Список программ\" и выполнить переназначение номеров программ.");
}

void EpgLinkWidget::makeTypeDelegate()
{
    // The delegate takes its texts when it is made.
    auto* type = new tEpgActualOtherDelegate(this);
    type->set_alignment(Qt::AlignRight | Qt::AlignVCenter);
    setItemDelegateForColumn(TypeColumn, type);
    // The new delegate is installed by now, so the column does not refer to the one being deleted.
    // On the first call the pointer is null and delete does nothing.
    delete m_type_delegate;
    m_type_delegate = type;
    connect(type, &tstring_list_delegate::value_changed, this, &EpgLinkWidget::onEpgComboDelgsChanged);
}

// Replaces texts and delegates only; the rows and their values stay, so no refreshRows is needed
// after a language change.
void EpgLinkWidget::retranslate()
{
    retranslateHeaders();
    // A tool tip is present only after refreshRows found bad numbers, so the warning is translated
    // where it is shown and not added where it is not.
    if (!m_headers[ChannelColumn]->toolTip().isEmpty())
        m_headers[ChannelColumn]->setToolTip(warningText());
    // The channel delegate paints "Нет EPG" in the cells without a link.
    setPreparedSource(m_file, m_channels);
    makeTypeDelegate();
    viewport()->update();
}

void EpgLinkWidget::retranslateHeaders()
{
    m_headers[NameColumn]->setText(tr("Программа на выходе\nустройства"));
    m_headers[ChannelColumn]->setText(tr("Программа в файле"));
    m_headers[PidColumn]->setText(tr("PID EPG"));
    m_headers[TypeColumn]->setText(tr("Тип EPG\n(actual/other)"));
    m_headers[TsIdColumn]->setText(tr("ID потока") + QStringLiteral("\n(transport_stream_id)"));
    m_headers[OnIdColumn]->setText(tr("ID базовой сети") + QStringLiteral("\n(original_network_id)"));
    m_headers[PnColumn]->setText(QString(QChar(0x2116)) + QLatin1Char(' ') + tr("программы") +
                                 QStringLiteral("\n(service_id)"));
}

// The channels and the rows stay as they are, but from here on refreshRows reads and storeLinks
// writes the entry under the new name.
void EpgLinkWidget::setSourceFile(const QString& file_name)
{
    m_file = file_name;
}

void EpgLinkWidget::setProgramInterface(Epg::tepg_program_numbers_interface* programs)
{
    // Setting the interface already held must not delete it. Null is accepted: refreshRows then
    // shows the extra programmes alone.
    if (programs == m_programs)
        return;
    delete m_programs;
    m_programs = programs;
}

void EpgLinkWidget::setSource(const QString& file_name, const QMap<QString, int>& channels)
{
    setPreparedSource(file_name, EpgChannelChoices(channels, font()));
}

// The channels come by value, so retranslate can pass the widget's own m_channels while that
// member is being replaced. Cells are not touched: ids left from another source would be read
// against the new channels until refreshRows runs.
void EpgLinkWidget::setPreparedSource(const QString& file_name, EpgChannelChoices channels)
{
    m_file = file_name;
    // The former choices are held until the old delegate, which was given their list, has been
    // deleted, and are released after that.
    EpgChannelChoices before = std::exchange(m_channels, std::move(channels));
    auto* delegate = new tstring_list_delegate(tr("Нет EPG"), true, m_pale_green, m_light_grey,
                                               m_light_green, m_base, this);
    delegate->set_list(m_channels.list());
    // The delegate paints the captions, which the column's sizing does not see.
    const int wide = std::max(horizontalHeader()->sectionSizeHint(ChannelColumn), m_channels.widest(font()));
    // The wider of header and captions counts, up to the limit: a header of 150 with captions of
    // 200 gives 200, and with captions of 500 gives 320.
    setColumnWidth(ChannelColumn, std::min(wide, kWidestChannelColumn));
    setItemDelegateForColumn(ChannelColumn, delegate);
    delete m_channel_delegate;
    m_channel_delegate = delegate;
    connect(delegate, &tstring_list_delegate::value_changed, this, &EpgLinkWidget::onEpgLinkChanged);
    EpgChannelChoices::release(std::move(before));
}

// An id of 0 counts as no link, like an empty or unknown caption. On false the id is left
// untouched, so callers set it to 0 first.
bool EpgLinkWidget::linkedCaption(const QString& caption, quint32* id) const
{
    const QMap<QString, int>& channels = m_channels.captions();
    const auto it = channels.find(caption);
    if (caption.isEmpty() || it == channels.end() || it.value() == 0)
        return false;
    *id = quint32(it.value());
    return true;
}

// Builds the rows anew, outputs first and extra programmes after them. The table is sized for the
// largest possible number and cut to the rows filled: 5 outputs and 2 extras give 7 rows at first,
// and 6 in the end when one output has number 0. Without a source the widget is disabled, though
// the rows are still built.
bool EpgLinkWidget::refreshRows(bool* repeated_out, bool* zero_out)
{
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(0);
    setEnabled(hasSource());
    // This is a copy of the entry, unlike in storeLinks, which changes the stored one through a
    // reference.
    const Epg::tepg_file_link entry = m_settings ? m_settings->entryFor(m_file) : Epg::tepg_file_link();

    QList<quintptr> handles;
    int outputs = m_programs ? m_programs->program_count() : 0;
    // When the list cannot be read or its length differs from the announced count, no output
    // programme is shown at all, rather than a part of them.
    if (outputs > 0 && (!m_programs->programs(handles) || handles.size() != outputs))
        outputs = 0;
    // A failed call may have left some handles in the list, and the loop below runs over the list,
    // not over the count.
    if (outputs == 0)
        handles.clear();
    bool repeated = false, zero = false;
    int filled = 0;
    if (outputs + entry.extra_links.size() >= 1)
        setRowCount(int(outputs + entry.extra_links.size()));
    // The first programme with a number gets the row and later ones only raise the warning:
    // numbers 3, 0, 3, 7 give rows for 3 and 7 with both flags set.
    QSet<quint16> seen;
    for (quintptr handle : handles) {
        quint16 number = 0;
        QString name;
        int type = -1;
        quint8 scrambled = 0;
        if (!m_programs->program_info(handle, &number, &name, &type, &scrambled) || name.isEmpty())
            continue;
        if (number == 0) {
            zero = true;
            continue;
        }
        QVariant link;
        quint32 id = 0;
        // Saved links hold captions, and the id is looked up in the present channels. A caption
        // that this source lacks gives a row without a link.
        if (linkedCaption(entry.programme_links.value(number), &id))
            link = id;
        if (seen.contains(number)) {
            repeated = true;
            continue;
        }
        seen.insert(number);
        fillOutputRow(filled++, handle, link);
    }
    for (const Epg::tepg_link& link : entry.extra_links)
        fillExtraRow(filled++, link);
    setRowCount(filled);

    QTableWidgetItem* header = m_headers[ChannelColumn];
    if (repeated || zero) {
        header->setData(Qt::DecorationRole, ticon_store::instance().pixmap(QStringLiteral("semaphore_red")));
        header->setToolTip(warningText());
    } else {
        // An invalid variant takes away the icon that an earlier refresh may have set.
        header->setData(Qt::DecorationRole, QVariant());
        header->setToolTip(QString());
    }
    setUpdatesEnabled(true);
    if (repeated_out)
        *repeated_out = repeated;
    if (zero_out)
        *zero_out = zero;
    return !repeated && !zero;
}

// The channel column is left out because its delegate was given the same four brushes and paints
// that cell itself.
void EpgLinkWidget::setRowBackground(int row, bool output, bool linked)
{
    const QBrush& brush = output ? (linked ? m_pale_green : m_light_grey) : (linked ? m_light_green : m_base);
    for (int c = 0; c < ColumnCount; ++c)
        if (c != ChannelColumn)
            if (QTableWidgetItem* cell = item(row, c))
                cell->setBackground(brush);
}

// The three calls to the interface can fail independently of refreshRows' own; a row left without
// cells here is passed over by storeLinks and collectLinks, which need a channel cell.
void EpgLinkWidget::fillOutputRow(int row, quintptr handle, const QVariant& link)
{
    bool ok = false;
    // The order matters: toUInt sets ok before the last operand reads it.
    const bool linked = link.isValid() && link.toUInt(&ok) != 0 && ok;
    quint16 number = 0;
    QString name;
    int type = -1;
    quint8 scrambled = 0;
    if (!m_programs->program_info(handle, &number, &name, &type, &scrambled) || name.isEmpty())
        return;
    quint16 pid = kDefaultPid, ts_id = 0, on_id = 0;
    quint8 actual = 1;
    // The call takes no handle, so these values belong to the device's EPG stream as a whole and
    // repeat in each output row. The defaults above hold for whatever it leaves unset.
    m_programs->eit_ids(&pid, &ts_id, &on_id, &actual);
    // The edit triggers allow editing on any click, so cells whose values come from the device
    // must lose the editable flag one by one. The channel cell keeps it.
    const auto fixed = [](QTableWidgetItem* cell) {
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        return cell;
    };

    auto* name_cell = fixed(new QTableWidgetItem(name));
    name_cell->setData(Qt::DecorationRole, dvb_service_type_icon(unsigned(type < 0 ? 0 : type), scrambled != 0));
    name_cell->setData(value_role, scrambled != 0);
    name_cell->setData(output_role, true);
    setItem(row, NameColumn, name_cell);
    auto* channel = new QTableWidgetItem();
    // Without a link the value stays unset, so number_of reports it as absent.
    if (linked)
        channel->setData(value_role, link.toUInt());
    channel->setData(output_role, true);
    setItem(row, ChannelColumn, channel);
    const std::pair<int, quint32> numbers[] = {
        {PidColumn, pid}, {PnColumn, number}, {TsIdColumn, ts_id}, {OnIdColumn, on_id}};
    for (const auto& [column, value] : numbers) {
        auto* cell = fixed(new QTableWidgetItem());
        cell->setData(value_role, value);
        setItem(row, column, cell);
    }
    auto* type_cell = fixed(new QTableWidgetItem());
    type_cell->setData(value_role, actual != 0);
    setItem(row, TypeColumn, type_cell);
    setRowBackground(row, true, linked);
}

void EpgLinkWidget::fillExtraRow(int row, const Epg::tepg_link& link)
{
    quint32 id = 0;
    const bool linked = linkedCaption(link.source_channel, &id);
    auto* name_cell = new QTableWidgetItem(link.programme_name);
    name_cell->setData(Qt::DecorationRole, m_extra_icon);
    name_cell->setData(value_role, false);
    // The mark is kept in two cells because removeSelectedPrograms reads it from the name and
    // storeLinks from the channel.
    name_cell->setData(output_role, false);
    setItem(row, NameColumn, name_cell);
    auto* channel = new QTableWidgetItem();
    if (linked)
        channel->setData(value_role, id);
    channel->setData(output_role, false);
    setItem(row, ChannelColumn, channel);
    const std::pair<int, quint32> numbers[] = {
        {PidColumn, link.pid}, {PnColumn, link.pn}, {TsIdColumn, link.ts_id}, {OnIdColumn, link.org_net_id}};
    for (const auto& [column, value] : numbers) {
        auto* cell = new QTableWidgetItem();
        cell->setData(value_role, value);
        setItem(row, column, cell);
    }
    auto* type_cell = new QTableWidgetItem();
    type_cell->setData(value_role, link.is_actual);
    setItem(row, TypeColumn, type_cell);
    setRowBackground(row, false, linked);
}

// storeLinks reads the cells and not the value passed here, so the model must hold the new value
// by the time this slot runs. The value itself decides the row's colour: invalid or 0 means not
// linked.
void EpgLinkWidget::onEpgLinkChanged(const QModelIndex& index, const QVariant& value)
{
    setUpdatesEnabled(false);
    const QTableWidgetItem* cell = item(index.row(), index.column());
    const bool output = cell && cell->data(output_role).toBool();
    setRowBackground(index.row(), output, value.toBool());
    setUpdatesEnabled(true);
    storeLinks();
}

void EpgLinkWidget::onEpgComboDelgsChanged(const QModelIndex&, const QVariant&)
{
    storeLinks();
}

void EpgLinkWidget::onEpgLinkDataChanged(const QModelIndex&, quint32, quint32)
{
    if (hasSource())
        storeLinks();
}

// Writes the whole entry anew on each change, so a row that is skipped here is no longer in the
// saved entry.
void EpgLinkWidget::storeLinks()
{
    // Without channels the ids cannot be turned into captions, and the two clears below would wipe
    // the saved links.
    if (!hasSource() || !m_settings)
        return;
    Epg::tepg_file_link& entry = m_settings->entryFor(m_file);
    entry.programme_links.clear();
    entry.extra_links.clear();
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* channel = item(r, ChannelColumn);
        if (!channel)
            continue;
        const bool output = channel->data(output_role).toBool();
        bool ok = false;
        const quint32 id = number_of(channel, &ok);
        const QString caption = ok ? m_channels.caption(id) : QString();
        // An output row without a link needs no record, since the device supplies the row again.
        // An extra row exists only in this entry, so it is kept even without a link.
        if (output && caption.isEmpty())
            continue;
        const quint32 pn = number_of(item(r, PnColumn), &ok);
        // The range is checked before the cast; 65537 would otherwise be saved as programme 1.
        if (!ok || pn < 1 || pn > 65535)
            continue;
        if (output) {
            entry.programme_links.insert(quint16(pn), caption);
            continue;
        }
        const QTableWidgetItem* cells[] = {item(r, NameColumn), item(r, PidColumn), item(r, TypeColumn),
                                           item(r, TsIdColumn), item(r, OnIdColumn)};
        // The cells are dereferenced below, so a row that lacks one of them is skipped.
        if (std::find(std::begin(cells), std::end(cells), nullptr) != std::end(cells))
            continue;
        Epg::tepg_link link;
        link.programme_name = cells[0]->text();
        link.source_channel = caption;
        link.pn = quint16(pn);
        const quint32 pid = number_of(cells[1], &ok);
        // A bad number does not lose the row: a PID of 70000 becomes the default PID, and a stream
        // or network id of 70000 becomes 0.
        link.pid = ok && pid <= kMaxPid ? quint16(pid) : kDefaultPid;
        link.is_actual = cells[2]->data(value_role).toBool();
        const quint32 ts = number_of(cells[3], &ok);
        link.ts_id = ok && ts <= 65535 ? quint16(ts) : 0;
        const quint32 on = number_of(cells[4], &ok);
        link.org_net_id = ok && on <= 65535 ? quint16(on) : 0;
        entry.extra_links.append(link);
    }
}

void EpgLinkWidget::selectCell(int row, int column)
{
    if (column < 0 || column >= ColumnCount)
        column = 0;
    selectRow(row);
    if (QTableWidgetItem* cell = item(row, column))
        scrollToItem(cell);
}

// The row goes to the end, after the output rows. Filling cells from code does not pass through a
// delegate's editor, so the entry is saved explicitly.
void EpgLinkWidget::appendExtraProgram(const Epg::tepg_link& link)
{
    const int row = rowCount();
    setRowCount(row + 1);
    fillExtraRow(row, link);
    selectCell(row, 0);
    storeLinks();
}

// Removes all selected rows or none: the rows are checked first, and one output programme among
// them stops the removal before anything has changed.
bool EpgLinkWidget::removeSelectedPrograms(QString* error)
{
    const QList<QTableWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        *error = tr("Ничего не выбрано");
        return false;
    }
    // The selection is a list of cells, up to seven for a row, and is reduced to distinct row
    // numbers.
    QList<int> rows;
    for (const QTableWidgetItem* cell : selected)
        if (!rows.contains(cell->row()))
            rows << cell->row();
    std::sort(rows.begin(), rows.end());
    for (int r : rows) {
        const QTableWidgetItem* name = item(r, NameColumn);
        if (name && name->data(output_role).toBool()) {
            selectCell(r, 0);
            *error = tr("Невозможно удалить программу,\nкоторая входит в выходной поток устройства");
            return false;
        }
    }
    // Going from the bottom up keeps the remaining numbers valid. With rows 2 and 5, removing 2
    // first would move the old row 6 to place 5.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        removeRow(*it);
    storeLinks();
    return true;
}

// Stops at the first bad field and names its column, so that the caller can show the cell. The
// channel id is taken unchecked because collectLinks has already passed over rows without one.
bool EpgLinkWidget::readRow(int row, tepg_link_row* record, int* column, QString* error) const
{
    const auto refuse = [&](int c, const QString& text) {
        *column = c;
        *error = text;
        return false;
    };
    bool ok = false;
    record->source_channel = number_of(item(row, ChannelColumn), &ok);
    const quint32 pn = number_of(item(row, PnColumn), &ok);
    if (!ok || pn < 1 || pn > 65535)
        return refuse(PnColumn, tr("Недопустимый номер программы %1").arg(dvb_field_value_text(pn, dvb_field_program_number)));
    record->programme_number = quint16(pn);
    if (const QTableWidgetItem* name = item(row, NameColumn)) {
        record->name = name->text();
        record->scrambled = name->data(value_role).toBool();
    }
    const quint32 pid = number_of(item(row, PidColumn), &ok);
    if (!ok || pid > kMaxPid)
        return refuse(PidColumn, tr("Недопустимый PID %1").arg(dvb_field_value_text(pid, dvb_field_pid)));
    record->pid = quint16(pid);
    const QTableWidgetItem* type = item(row, TypeColumn);
    record->actual = type ? type->data(value_role).toBool() : true;
    const quint32 ts = number_of(item(row, TsIdColumn), &ok);
    if (!ok || ts > 65535)
        return refuse(TsIdColumn, tr("Недопустимый transport_stream_id %1")
                                      .arg(dvb_field_value_text(ts, dvb_field_transport_stream_id)));
    record->transport_stream_id = quint16(ts);
    const quint32 on = number_of(item(row, OnIdColumn), &ok);
    if (!ok || on > 65535)
        return refuse(OnIdColumn, tr("Недопустимый original_network_id %1")
                                      .arg(dvb_field_value_text(on, dvb_field_original_network_id)));
    record->original_network_id = quint16(on);
    return true;
}

// Unlinked rows are passed over. The others go into a map keyed by their numbers and type, which
// finds duplicates and also sets the order: programmes 7 and 3 with all else equal come out as 3,
// 7 whatever their rows. The list is filled after every row has passed, so a refusal leaves it
// empty.
bool EpgLinkWidget::collectLinks(QList<Epg::tepg_image_link>* links, QString* error)
{
    links->clear();
    std::map<tepg_link_row, int> rows;
    for (int r = 0; r < rowCount(); ++r) {
        bool ok = false;
        if (number_of(item(r, ChannelColumn), &ok) == 0 || !ok)
            continue;
        tepg_link_row record;
        int column = 0;
        if (!readRow(r, &record, &column, error)) {
            selectCell(r, column);
            return false;
        }
        const auto found = rows.find(record);
        if (found != rows.end()) {
            if (QTableWidgetItem* cell = item(r, 0))
                scrollToItem(cell);
            clearSelection();
            // Both rows in conflict are to be selected, and selectRow would replace the first by
            // the second, so the selection model is used directly.
            const QItemSelectionModel::SelectionFlags whole =
                QItemSelectionModel::Select | QItemSelectionModel::Rows;
            selectionModel()->select(model()->index(found->second, 0), whole);
            selectionModel()->select(model()->index(r, 0), whole);
            *error = tr("Обнаружен конфликт программ EPG.\nХотя бы одно из полей:\nPID EPG\nТип EPG\n"
                        "ID потока\nID базовой сети\n%1 программы\nдолжно различаться для двух EPG программ.")
                         .arg(QChar(0x2116));
            return false;
        }
        rows.emplace(record, r);
    }
    for (const auto& [record, row] : rows) {
        Epg::tepg_image_link link;
        link.channel = record.source_channel;
        link.programme_name = record.name;
        link.reserved = 0;
        link.service_id = record.programme_number;
        link.transport_stream_id = record.transport_stream_id;
        link.original_network_id = record.original_network_id;
        link.eit_pid = record.pid;
        // One flag picks both table ids, so the schedule and the present/following tables of a
        // link always agree.
        link.schedule_table_id = record.actual ? EPG_SCHEDULE_ACTUAL : EPG_SCHEDULE_OTHER;
        link.pf_table_id = record.actual ? EPG_PF_ACTUAL : EPG_PF_OTHER;
        link.scrambled = record.scrambled ? 1 : 0;
        links->append(link);
    }
    if (links->isEmpty()) {
        *error = tr("Ни одной программе не сопоставлена EPG");
        return false;
    }
    return true;
}

}  // namespace EpgUi
