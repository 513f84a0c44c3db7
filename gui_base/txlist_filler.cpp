/*
 * Turns a list computed on demand into a Qt model and shows it in a combo box. The combo wraps the
 * filler in a model of its own; when a view asks for a cell, the model checks the index and passes
 * row and column on to the filler, keeping no copy. The filler is held by plain pointer and not
 * deleted here, so it must outlive the combo.
 */
#include "gui_base/txlist_filler.h"

#include <QCoreApplication>
#include <QSignalBlocker>

bool txlist_filler::has_icon(int) const
{
    return false;
}

bool txlist_filler::has_data(int) const
{
    return false;
}

bool txlist_filler::has_tooltip(int, int) const
{
    return false;
}

QIcon txlist_filler::icon(int, int) const
{
    return QIcon();
}

QString txlist_filler::text(int, int) const
{
    return QString();
}

QString txlist_filler::tooltip(int, int) const
{
    return QString();
}

QVariant txlist_filler::data(int, int) const
{
    return QVariant();
}

int txlist_filler::column_count() const
{
    return 1;
}

txlist_filler_model::txlist_filler_model(const txlist_filler* filler, QObject* parent)
    : QAbstractListModel(parent),
      m_filler(filler),
      m_usable(filler && filler->row_count() > 0 && filler->column_count() > 0)
{
}

int txlist_filler_model::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children; testing m_usable first also keeps a
    // null filler from being called.
    return parent.isValid() || !m_usable ? 0 : m_filler->row_count();
}

int txlist_filler_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_usable ? 0 : m_filler->column_count();
}

QModelIndex txlist_filler_model::index(int row, int column, const QModelIndex& parent) const
{
    if (!m_usable || parent.isValid() || column < 0 || column >= m_filler->column_count() ||
        row < 0 || row >= m_filler->row_count())
        return QModelIndex();
    return createIndex(row, column);
}

bool txlist_filler_model::inside(const QModelIndex& index) const
{
    // The upper bounds are tested again because the filler's counts are read live and may have
    // shrunk since the index was made.
    return m_usable && index.isValid() && index.model() == this && index.row() < m_filler->row_count() &&
           index.column() < m_filler->column_count();
}

QVariant txlist_filler_model::data(const QModelIndex& index, int role) const
{
    if (!inside(index))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: return m_filler->text(row, column);
    case Qt::DecorationRole:
        return m_filler->has_icon(column) ? QVariant(m_filler->icon(row, column)) : QVariant();
    case Qt::ToolTipRole:
        return m_filler->has_tooltip(row, column) ? QVariant(m_filler->tooltip(row, column)) : QVariant();
    case Qt::UserRole: return m_filler->has_data(column) ? m_filler->data(row, column) : QVariant();
    default: return QVariant();
    }
}

QString txlist_choice_prompt(const QString& choose_word, const QString& any_item_text,
                             const QString& what)
{
    if (what.isEmpty())
        return any_item_text;
    // Passing both words in one arg() call leaves a "%1" inside `what` as plain text.
    return QStringLiteral("%1 %2").arg(choose_word, what);
}

txcombobox_ex::txcombobox_ex(txlist_filler* filler, const QString& what, QWidget* parent)
    : tcombobox(parent), m_impl(new txcombobox_ex_impl{what, this}), m_model(new txlist_filler_model(filler, this))
{
    // Setting a model can move the current index; blocked, the combo does not announce that while
    // it is still being built.
    const QSignalBlocker block(this);
    setModel(m_model);
}

txcombobox_ex::~txcombobox_ex()
{
    delete m_impl;
}

bool txcombobox_ex::set_current_index(int row)
{
    // With 5 rows, 0 to 4 are accepted; 5 clears the selection through -1 and returns false.
    const bool ok = m_model->usable() && row >= 0 && row < count();
    set_current_index_silently(ok ? row : -1);
    return ok;
}

int txcombobox_ex::current_index_checked(bool* ok, QString* error) const
{
    const int index = currentIndex();
    // Both -1 (no selection) and row 0 fail, so the 0 returned below cannot be mistaken for a
    // chosen row.
    const bool good = index > 0;
    if (ok)
        *ok = good;
    if (good)
        return index;
    if (error)
        *error = txlist_choice_prompt(QCoreApplication::translate("txcombobox_ex_impl", "Выберите"),
                                      QCoreApplication::translate("txcombobox_ex_impl",
                                                                  "Выберите пункт из списка"),
                                      m_impl->what);
    return 0;
}
