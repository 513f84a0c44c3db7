#pragma once

#include "gui_base/tcombobox.h"

#include <QBrush>
#include <QMap>
#include <QStyledItemDelegate>

class QStyle;
class tstring_list_delegate;

// The order of the value map: by type first, then numbers by value and other values by their
// text, code unit by code unit.
struct tvariant_less
{
    bool operator()(const QVariant& a, const QVariant& b) const;
};

// A value as a key of the value map, in that order.
struct tvariant_key
{
    QVariant value;
    bool operator<(const tvariant_key& o) const { return tvariant_less()(value, o.value); }
};

// The names of a delegate's values and the names by value. Plain data, so a long list can be
// made once off the GUI thread and handed to any number of delegates: copies share both maps.
struct tstring_list
{
    tstring_list() = default;
    // Names of bool, int, unsigned, 64-bit, character and string values get a reverse entry;
    // values of other types stay nameless.
    explicit tstring_list(const QMap<QString, QVariant>& names);

    QMap<QString, QVariant> names;
    QMap<tvariant_key, QString> values;
};

class tstring_list_delegate_impl : public QObject
{
    Q_OBJECT

public:
    tstring_list_delegate_impl(tstring_list_delegate* owner, const QString& default_text, bool colour,
                               const QBrush& unknown, const QBrush& known_editable,
                               const QBrush& disabled, const QBrush& known_read_only);
    ~tstring_list_delegate_impl() override;

    // The name of the cell's value; *found false when it has none and the default text is given.
    QString name_of(const QModelIndex& index, bool* found) const;

    bool colour;
    QBrush unknown_brush;
    QBrush known_editable_brush;
    QBrush disabled_brush;
    QBrush known_read_only_brush;
    QString default_text;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyle* style = nullptr;
    QMap<QString, QVariant> names;
    QMap<tvariant_key, QString> values;
};

// The drop-down editor: a choice commits at once; arrows and page keys on the closed editor
// go to the view, which moves between cells.
class tstringlist_combo_delg_edit : public tcombobox
{
    Q_OBJECT

public:
    tstringlist_combo_delg_edit(tstring_list_delegate* delegate, QWidget* parent);

    void showPopup() override;
    void hidePopup() override;
    bool popup_shown() const { return m_popup_shown; }

    // The keys the closed editor does not use itself.
    static bool is_navigation_key(int key);

public slots:
    void on_index_changed(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    tstring_list_delegate* m_delegate;
    bool m_popup_shown = false;
};

// A cell whose user-role value is one of a fixed set, shown by its name.
class tstring_list_delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    tstring_list_delegate(const QString& default_text, bool colour, const QBrush& unknown,
                          const QBrush& known_editable, const QBrush& disabled,
                          const QBrush& known_read_only, QAbstractItemView* view);

    // Names of bool, int, unsigned, 64-bit, character and string values get a reverse entry;
    // values of other types stay nameless and show the default text.
    void set_map(const QMap<QString, QVariant>& names);
    // The same from a list made before; it only shares the list's maps.
    void set_list(const tstring_list& list);
    void set_alignment(int alignment);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    tstring_list_delegate_impl* impl() const { return m_impl; }

signals:
    void value_changed(const QModelIndex& index, const QVariant& value);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    friend class tstringlist_combo_delg_edit;
    tstring_list_delegate_impl* m_impl;
    QAbstractItemView* m_view;
};

// "Actual" for true, "Other" for false.
class tEpgActualOtherDelegate : public tstring_list_delegate
{
    Q_OBJECT

public:
    explicit tEpgActualOtherDelegate(QAbstractItemView* view);
};
