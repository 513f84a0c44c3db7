/*
 * Lets the user pick a three-letter country or language code from a sortable table. The ISO tables
 * are copied into rows of a common model, a view shows them through a sorting proxy, and the
 * dialog packs the selected row's text back into a numeric code. The country and language classes
 * supply only their table, titles and packing. The functions returning text also remember the last
 * chosen code in the shared parameters, under their lock, and start from it when no current code
 * is given.
 */
#include "dvb/widgets/iso/tiso_dialogs.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QRecursiveMutex>
#include <QSortFilterProxyModel>

#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "core/xdvb_io_params.h"
#include "gui_base/msgbox.h"

namespace {

// The pointer to member tells which four-character field holds the code, so one template serves
// both record types. The rows come out in the map's key order; the view's proxy does the visible
// sorting.
template <typename Record>
QVector<tiso_table_model::row> rows_of(const QMap<uint32_t, Record>& map,
                                       char (Record::*text)[4])
{
    QVector<tiso_table_model::row> rows;
    rows.reserve(map.size());
    for (const Record& r : map)
        rows.append({QString::fromLatin1(r.*text), r.disp_name, r.en_name});
    return rows;
}

int read_last_code(int32_t xdvb_io_params::*field)
{
    QRecursiveMutex* lock = xdvb_io_params_lock();
    lock->lock();
    // The value is copied under the lock and checked after it. Compared as unsigned, a negative
    // one is out of range too: -1 becomes 0xFFFFFFFF and gives 0.
    const int32_t v = xdvb_io_params_bound()->*field;
    lock->unlock();
    // Bits above the three letters mean the stored value is not a code.
    return uint32_t(v) > 0xFFFFFF ? 0 : v;
}

void store_last_code(int32_t xdvb_io_params::*field, uint32_t code)
{
    QRecursiveMutex* lock = xdvb_io_params_lock();
    lock->lock();
    xdvb_io_params_bound()->*field = int32_t(code);
    lock->unlock();
}

}  // namespace

tiso_table_model::tiso_table_model(QVector<row> rows, QString name_title, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_name_title(std::move(name_title)),
      m_code_font(QStringLiteral("Courier"))
{
    // Courier is not installed everywhere; the hint keeps a fixed-pitch face.
    m_code_font.setStyleHint(QFont::TypeWriter);
    m_code_font.setFixedPitch(true);
}

void tiso_table_model::set_code_font_size(qreal point_size)
{
    // A font sized in pixels reports a point size of -1, and then the code font keeps its own
    // size. Otherwise it is a quarter larger: 10 points give 12.5.
    if (point_size > 0)
        m_code_font.setPointSizeF(point_size * 5 / 4);
}

int tiso_table_model::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, which would be a cell, has no rows below it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int tiso_table_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant tiso_table_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() > 2)
        return {};
    const row& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? r.code : index.column() == 1 ? r.disp_name : r.en_name;
    case Qt::TextAlignmentRole:
        if (index.column() == 0)
            return int(Qt::AlignCenter);
        return {};
    case Qt::FontRole:
        // Only the code column gets the fixed-pitch font; the names use the view's own.
        if (index.column() == 0)
            return m_code_font;
        return {};
    default:
        return {};
    }
}

QVariant tiso_table_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QCoreApplication::translate("tiso_table_model", "Код");
    case 1: return m_name_title;
    // The English column reuses the name title with a suffix, so a subclass passes a single title.
    case 2: return m_name_title + QLatin1Char(' ') +
                   QCoreApplication::translate("tiso_table_model", "по-английски");
    default: return {};
    }
}

tiso_3166_model::tiso_3166_model(QObject* parent)
    : tiso_table_model(rows_of(tiso_3166::table(), &tiso_3166::alpha3_text),
                       tr("Название страны"), parent)
{
}

tiso_639_2_model::tiso_639_2_model(QObject* parent)
    : tiso_table_model(rows_of(tiso_639::table(), &tiso_639::main_text),
                       tr("Название языка (группы языков)"), parent)
{
}

tiso_table_view::tiso_table_view(tiso_table_model* model, int sort, QWidget* parent)
    : tsinglerow_table_view(parent), m_proxy(new QSortFilterProxyModel(this))
{
    // The views pass in a model without a parent; from here on this view owns it.
    model->setParent(this);
    model->set_code_font_size(font().pointSizeF());
    m_proxy->setSourceModel(model);
    setModel(m_proxy);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    // The low four bits of the sort value give the column, and a value above 15 means descending.
    // So 1 is column 1 ascending and 18 is column 2 descending, while 5 names no column and falls
    // back to 1.
    int column = sort & 0xF;
    if (column > 2)
        column = 1;
    const Qt::SortOrder order = sort > 15 ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort_by_column_silently(column, order);
    // The rows are already sorted, so the indicator is set silently. The connection comes
    // afterwards and serves later changes, such as a click on a header.
    const bool blocked = header->blockSignals(true);
    header->setSortIndicator(column, order);
    header->blockSignals(blocked);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            &tsinglerow_table_view::on_sort_indicator_changed);
    resizeColumnsToContents();
}

QSize tiso_table_view::sizeHint() const
{
    // The width fits the three columns plus 32 pixels, and the height is half as much again as
    // usual: 200 becomes 300.
    const QSize usual = tsinglerow_table_view::sizeHint();
    int width = 32;
    for (int c = 0; c < 3; ++c)
        width += columnWidth(c);
    return QSize(width, usual.height() * 3 / 2);
}

void tiso_table_view::select_code(uint32_t code)
{
    const QString text = iso_code_to_qstring(code);
    // The search compares the shown text in proxy rows, so it works under any sort order. A code
    // that is not in the table leaves nothing selected.
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex index = m_proxy->index(r, 0);
        if (index.data().toString() == text) {
            setCurrentIndex(index);
            scrollTo(index, QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    clearSelection();
    setCurrentIndex(QModelIndex());
}

QString tiso_table_view::current_code_text() const
{
    const QModelIndex current = currentIndex();
    // The current cell can outlive its selection, so it counts only while it is selected.
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return {};
    // Whichever column is current, the code is read from column 0 of the same proxy row.
    return m_proxy->index(current.row(), 0).data().toString();
}

tiso_3166_view::tiso_3166_view(int sort, QWidget* parent)
    : tiso_table_view(new tiso_3166_model(), sort, parent)
{
}

tiso_639_2_view::tiso_639_2_view(int sort, QWidget* parent)
    : tiso_table_view(new tiso_639_2_model(), sort, parent)
{
}

tiso_table_dlg::tiso_table_dlg(tiso_table_view* view, uint32_t initial, bool upper, QString title,
                               QString missing_text, QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags | Qt::WindowMaximizeButtonHint), m_view(view), m_initial(initial),
      m_upper(upper), m_missing_text(std::move(missing_text))
{
    setModal(true);
    setWindowTitle(title);
    create_layout();
    m_view->select_code(m_initial);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &tiso_table_dlg::on_double_clicked);
}

void tiso_table_dlg::showEvent(QShowEvent* event)
{
    txdialog::showEvent(event);
    // Again once laid out, so that the row lands in the middle of the visible view.
    if (!m_shown) {
        // Only the first showing repeats the selection; a later one keeps the row the user has
        // moved to.
        m_shown = true;
        m_view->select_code(m_initial);
    }
}

bool tiso_table_dlg::take_current()
{
    const QByteArray text = m_view->current_code_text().toLatin1();
    // No selection gives an empty text and fails here. m_code changes only when the packing
    // succeeds, so a failed attempt leaves it alone.
    if (text.size() != 3)
        return false;
    // Countries and languages each have their own packing function; the flag given by the derived
    // dialog picks one.
    const uint32_t code = m_upper ? iso3166_code_pack3(text.constData())
                                  : iso639_code_pack3(text.constData());
    if (!code)
        return false;
    m_code = code;
    return true;
}

void tiso_table_dlg::accept()
{
    if (take_current()) {
        txdialog::accept();
        return;
    }
    // Without a usable row the dialog stays open and says what to select; a double click in the
    // same state does nothing.
    MsgBox::error(this, m_missing_text);
}

void tiso_table_dlg::on_double_clicked(const QModelIndex&)
{
    if (take_current())
        txdialog::accept();
}

// Sort value 1 orders the list by country name, ascending, and true selects the country packing in
// take_current().
tiso_3166_dlg::tiso_3166_dlg(uint32_t initial, QWidget* parent, Qt::WindowFlags flags)
    : tiso_table_dlg(new tiso_3166_view(1), initial, true, tr("Выбор страны"),
                     tr("Выберите страну"), parent, flags)
{
}

tiso_639_2_dlg::tiso_639_2_dlg(uint32_t initial, QWidget* parent, Qt::WindowFlags flags)
    : tiso_table_dlg(new tiso_639_2_view(1), initial, false, tr("Выбор языка"),
                     tr("Выберите язык"), parent, flags)
{
}

uint32_t tiso_3166_dlg::choose(uint32_t initial, QWidget* parent)
{
    tiso_3166_dlg dlg(initial, parent);
    // Zero can stand for cancellation because take_current() refuses a zero code, so an accepted
    // dialog does not return it.
    return dlg.exec() == QDialog::Accepted ? dlg.code() : 0;
}

uint32_t tiso_639_2_dlg::choose(uint32_t initial, QWidget* parent)
{
    tiso_639_2_dlg dlg(initial, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.code() : 0;
}

QString tiso_3166_dlg::choose_code_text(const QString& current, QWidget* parent)
{
    // A given code takes precedence; the remembered country serves only when the text is empty.
    const uint32_t initial = current.isEmpty() ? read_last_code(&xdvb_io_params::last_country_code)
                                               : iso3166_code_from_latin1(current);
    const uint32_t code = tiso_3166_dlg::choose(initial, parent);
    if (!code)
        return {};
    // Stored only after a choice: cancelling returns an empty string and keeps the remembered
    // country.
    store_last_code(&xdvb_io_params::last_country_code, code);
    return iso_code_to_qstring(code);
}

QString tiso_639_2_dlg::choose_code_text(const QString& current, QWidget* parent)
{
    // Languages have a remembered code of their own, so picking a country does not affect where
    // this list starts.
    const uint32_t initial = current.isEmpty() ? read_last_code(&xdvb_io_params::last_lang_code)
                                               : iso639_code_from_latin1(current);
    const uint32_t code = tiso_639_2_dlg::choose(initial, parent);
    if (!code)
        return {};
    store_last_code(&xdvb_io_params::last_lang_code, code);
    return iso_code_to_qstring(code);
}
