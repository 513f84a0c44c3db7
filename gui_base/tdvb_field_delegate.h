#pragma once

#include "gui_base/tline_edit.h"

#include <QStyledItemDelegate>

// Field kinds of a DVB number cell; any other kind is a plain 32-bit value.
enum tdvb_field_kind {
    dvb_field_pid = 1,
    dvb_field_program_number = 2,
    dvb_field_transport_stream_id = 3,
    dvb_field_original_network_id = 4,
};

// The value in its kind's display format, or the kind's words for a value out of its range.
QString dvb_field_value_text(quint32 value, int kind);

// The editor of a DVB number cell. An entry that does not read, or lies outside the kind's
// range, gives the value it was filled with (or the last good entry).
class tDvbFieldEditor : public tline_edit
{
    Q_OBJECT

public:
    tDvbFieldEditor(int kind, QWidget* parent = nullptr);

    quint32 value();
    void remember(quint32 value) { m_remembered = value; }
    int kind() const { return m_kind; }

private:
    int m_kind;
    quint32 m_remembered = 0;
};

// A DVB number under the user role, shown and edited in the display format of its kind.
class tDvbFieldDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    tDvbFieldDelegate(int kind, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Measured on the text that is drawn, so a column sized to its contents shows the numbers.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    int kind() const { return m_kind; }

signals:
    void valueChanged(const QModelIndex& index, quint32 old_value, quint32 new_value);

private:
    QStyleOptionViewItem cell_option(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int m_kind;
    QAbstractItemView* m_view;
};

// A text cell that cannot be emptied: an empty entry puts the text back.
class tNonVoidStringDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit tNonVoidStringDelegate(QAbstractItemView* view);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    // Both numbers are always 0.
    void valueChanged(const QModelIndex& index, quint32 old_value, quint32 new_value);

private:
    mutable QString m_filled_text;
};
