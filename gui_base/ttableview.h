#pragma once

#include <QTableView>
#include <QTableWidget>

class ttableview : public QTableView
{
    Q_OBJECT

public:
    explicit ttableview(QWidget* parent = nullptr) : QTableView(parent) {}
};

// Whole rows, one at a time, fixed row height; sorting keeps the selected row in view.
class tsinglerow_table_view : public ttableview
{
    Q_OBJECT

public:
    explicit tsinglerow_table_view(QWidget* parent = nullptr);

    void sort_by_column_silently(int column, Qt::SortOrder order);
    QModelIndex select_row_cells(int row);

public slots:
    void on_sort_indicator_changed(int column, Qt::SortOrder order);
};

class ttablewidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit ttablewidget(QWidget* parent = nullptr);
    ttablewidget(int rows, int columns, QWidget* parent = nullptr);

private:
    void init();
};

QTableWidgetItem* new_centered_table_item(const QString& text);
