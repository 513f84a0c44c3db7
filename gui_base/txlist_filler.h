#pragma once

#include "gui_base/tcombobox.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QVariant>

// Describes a list that is computed row by row (from reference tables) rather than stored.
class txlist_filler : public QObject
{
    Q_OBJECT

public:
    explicit txlist_filler(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool has_icon(int column) const;
    virtual bool has_data(int column) const;
    virtual bool has_tooltip(int row, int column) const;
    virtual QIcon icon(int row, int column) const;
    virtual QString text(int row, int column) const;
    virtual QString tooltip(int row, int column) const;
    virtual QVariant data(int row, int column) const;
    virtual int column_count() const;
    virtual int row_count() const = 0;
};

// A read-only list model over a filler. Whether the filler has rows and columns is decided once,
// at construction: one that had none then stays an empty list.
class txlist_filler_model : public QAbstractListModel
{
    Q_OBJECT

public:
    txlist_filler_model(const txlist_filler* filler, QObject* parent = nullptr);

    bool usable() const { return m_usable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool inside(const QModelIndex& index) const;

    const txlist_filler* m_filler;
    bool m_usable;
};

// "Выберите пункт из списка" when `what` is empty, else the choose word and `what`.
QString txlist_choice_prompt(const QString& choose_word, const QString& any_item_text,
                             const QString& what);

class txcombobox_ex;

struct txcombobox_ex_impl
{
    QString what;
    txcombobox_ex* combo;
};

// A combo over a filler's list. Its first row is no choice: pages read it with
// current_index_checked, which answers the prompt for it as for no selection.
class txcombobox_ex : public tcombobox
{
    Q_OBJECT

public:
    txcombobox_ex(txlist_filler* filler, const QString& what, QWidget* parent = nullptr);
    ~txcombobox_ex() override;

    // Silent; false, selecting nothing, for a row the list does not have.
    bool set_current_index(int row);
    int current_index_checked(bool* ok, QString* error) const;

    txlist_filler_model* filler_model() const { return m_model; }

private:
    txcombobox_ex_impl* m_impl;
    txlist_filler_model* m_model;
};
