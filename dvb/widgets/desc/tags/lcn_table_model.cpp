/*
 * Presents the logical number entries as a table of three columns: programme, logical number and a
 * visibility check box. Views edit through setData(), which refuses bad values, while the owner of
 * the model fills it through addEntry() and empties it through removeEntry() or clear(). Programme
 * names are an optional overlay on the first column; the entries themselves hold only numbers and
 * the flag. Read-only mode stops edits by views but not calls to the filling methods.
 */
#include "dvb/widgets/desc/tags/lcn_table_model.h"

#include "core/exception.h"
#include "core/xdvb_io_params.h"

LcnTableModel::LcnTableModel(bool read_only, QObject* parent)
    : QAbstractTableModel(parent), m_read_only(read_only)
{
}

int LcnTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LcnTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant LcnTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case 0: return tr("Программа");
    case 1: return tr("Логический номер");
    case 2: return tr("Видимый");
    default: return {};
    }
}

Qt::ItemFlags LcnTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_read_only)
        return f;
    if (index.column() == 0 || index.column() == 1)
        f |= Qt::ItemIsEditable;
    else if (index.column() == 2)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant LcnTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const LcnEntry& e = m_entries[index.row()];
    // Names need both the switch and a source; otherwise the plain number is shown without an
    // icon.
    const bool names = m_use_names && m_names;
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return names ? m_names->pn_text(e.programme_number)
                         : xdvb_format_prg_num(e.programme_number);
        if (role == Qt::DecorationRole && names)
            return m_names->pn_icon(e.programme_number);
        // The editor gets the bare number even while a name is displayed.
        if (role == Qt::EditRole)
            return int(e.programme_number);
        return {};
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return int(e.logical_number);
        return {};
    case 2:
        if (role == Qt::CheckStateRole)
            return e.visible ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

bool LcnTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_read_only || !index.isValid() || index.row() >= m_entries.size())
        return false;
    LcnEntry& e = m_entries[index.row()];
    bool ok = false;
    if (index.column() == 0 && role == Qt::EditRole) {
        const uint v = value.toUInt(&ok);
        if (!ok || v > 0xFFFF)
            return false;
        e.programme_number = uint16_t(v);
    } else if (index.column() == 1 && role == Qt::EditRole) {
        const int v = value.toInt(&ok);
        // Ten bits hold 0..1023, the same range addEntry() masks to.
        if (!ok || v < 0 || v > 1023)
            return false;
        e.logical_number = uint16_t(v);
    } else if (index.column() == 2 && role == Qt::CheckStateRole) {
        // A check box sends Qt::Checked, which is 2, whereas a bool true converts to 1 and would
        // fail the first test, so bool is tested apart.
        e.visible = value.toInt() == Qt::Checked || (value.typeId() == QMetaType::Bool && value.toBool());
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

void LcnTableModel::addEntry(uint16_t programme_number, uint16_t logical_number, bool visible,
                             bool allow_duplicate)
{
    // Checked before the limit, so a programme already listed is skipped silently even when the
    // table is full.
    if (!allow_duplicate)
        for (const LcnEntry& e : m_entries)
            if (e.programme_number == programme_number)
                return;
    // The throw comes before beginInsertRows(), so views are not left with an insertion that was
    // begun and not ended.
    if (m_entries.size() >= max_entries)
        throw Exception(QCoreApplication::translate(
                            "txdesc83", "Количество назначенных программ не может превышать %1")
                            .arg(max_entries, 0, 10));
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    // Only the low ten bits are kept: 1025 becomes 1, where setData() would refuse it.
    m_entries.append({programme_number, uint16_t(logical_number & 0x3FF), visible});
    endInsertRows();
}

void LcnTableModel::removeEntry(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.remove(row);
    endRemoveRows();
}

void LcnTableModel::clear()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void LcnTableModel::column0_changed()
{
    // With no rows the last index would be row -1, so nothing is announced.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_entries.size()) - 1, 0));
}

void LcnTableModel::setUsePnReference(bool use)
{
    m_use_names = use;
    column0_changed();
}

void LcnTableModel::setPnModel(const txdvb_pn_names* names)
{
    // Only the pointer is kept, so the names must outlive the model or be replaced by null first.
    m_names = names;
    column0_changed();
}
