/*
 * Shows the rows of a filler through a model and has tcolor_delg draw them. Selection is single,
 * and callers work with row numbers: select_row sets one and selected_row reads it back or
 * supplies a prompt. A row out of range leaves nothing selected or current.
 */
#include "dvb/widgets/txlistwidget_ex.h"

#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/txlist_filler.h"

#include <QCoreApplication>

txlistwidget_ex::txlistwidget_ex(txlist_filler* filler, const QString& what, QWidget* parent)
    : QListView(parent), m_impl(new txlistwidget_ex_impl{what, this}), m_model(new txlist_filler_model(filler, this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tcolor_delg::install(this);
    setModel(m_model);
    clearSelection();
}

txlistwidget_ex::~txlistwidget_ex()
{
    delete m_impl;
}

bool txlistwidget_ex::select_row(int row)
{
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, 0);
        scrollTo(index, QAbstractItemView::PositionAtTop);
        setCurrentIndex(index);
        return true;
    }
    clear_current();
    return false;
}

int txlistwidget_ex::selected_row(bool* ok, QString* error) const
{
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    const bool good = selected.size() == 1 && selected.first().isValid();
    if (ok)
        *ok = good;
    // Row 0 is also returned on failure, so ok tells the two apart; error is not touched on
    // success.
    if (good)
        return selected.first().row();
    if (error)
        *error = txlist_choice_prompt(QCoreApplication::translate("txlistwidget_ex_impl", "Выберите"),
                                      QCoreApplication::translate("txlistwidget_ex_impl",
                                                                  "Выберите пункт из списка"),
                                      m_impl->what);
    return 0;
}

void txlistwidget_ex::clear_current()
{
    clearSelection();
    // clearSelection leaves the current index in place, so it is reset separately; NoUpdate keeps
    // this step from changing the selection.
    if (selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}
