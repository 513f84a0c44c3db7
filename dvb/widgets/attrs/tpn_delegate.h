#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// A programme number under the edit role, edited with a txpn_edit; an entry outside the
// edit's range leaves the cell unchanged.
class tPnDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit tPnDelegate(QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
