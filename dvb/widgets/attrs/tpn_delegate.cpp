/*
 * Edits programme numbers in place in an item view: Qt calls createEditor(), then setEditorData()
 * to load the cell, and setModelData() to store the entry on commit.
 */
#include "dvb/widgets/attrs/tpn_delegate.h"

#include "dvb/widgets/attrs/txpn_edit.h"

#include <QAbstractItemView>

tPnDelegate::tPnDelegate(QAbstractItemView* view) : QStyledItemDelegate(view) {}

QWidget* tPnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                   const QModelIndex&) const
{
    auto* edit = new txpn_edit(QStringLiteral("pn_delegate"), parent);
    edit->setObjectName(QStringLiteral("pn_delegate"));
    return edit;
}

void tPnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // An editor of another type gives null here and is left untouched.
    auto* edit = qobject_cast<txpn_edit*>(editor);
    if (!edit)
        return;
    bool ok = false;
    const uint v = index.data(Qt::EditRole).toUInt(&ok);
    // A cell whose data does not convert to a number opens as 0.
    edit->set_value_u16(ok ? quint16(v) : 0);
}

void tPnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                               const QModelIndex& index) const
{
    auto* edit = qobject_cast<txpn_edit*>(editor);
    if (!edit || !model)
        return;
    bool ok = false;
    QString error;
    const quint32 v = edit->value_or_zero(&ok, &error);
    // Stored as an int under the role that setEditorData() reads; the error text of a refused
    // entry is not shown.
    if (ok)
        model->setData(index, int(v), Qt::EditRole);
}
