#pragma once

#include <QListView>

class txlist_filler;
class txlist_filler_model;
class txlistwidget_ex;

struct txlistwidget_ex_impl
{
    QString what;
    txlistwidget_ex* view;
};

// A list view over a filler's list, its rows drawn as HTML captions.
class txlistwidget_ex : public QListView
{
    Q_OBJECT

public:
    txlistwidget_ex(txlist_filler* filler, const QString& what, QWidget* parent = nullptr);
    ~txlistwidget_ex() override;

    // Scrolls the row to the top and makes it current; false, clearing, for a row the list
    // does not have.
    bool select_row(int row);
    // The one selected row; 0, *ok false and the prompt otherwise.
    int selected_row(bool* ok, QString* error) const;
    void clear_current();

    txlist_filler_model* filler_model() const { return m_model; }

private:
    txlistwidget_ex_impl* m_impl;
    txlist_filler_model* m_model;
};
