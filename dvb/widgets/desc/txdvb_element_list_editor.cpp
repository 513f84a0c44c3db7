/*
 * Gives descriptor editors a table of elements with buttons to add, edit and delete them.
 * build_list must run before finish_list, because it stores the table and creates the buttons that
 * finish_list then connects or, in a read-only editor, disables. The selection decides whether
 * edit and delete are enabled, and both the edit button and a double click end in edit_row.
 */
#include "dvb/widgets/desc/txdvb_element_list_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

txdvb_element_list_editor::txdvb_element_list_editor(int output_flag, int context, int input_count,
                                                     QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent)
{
}

// Installs the layout on this widget, which thereby becomes the parent of the widgets passed in.
// The optional widget goes between table and buttons.
QVBoxLayout* txdvb_element_list_editor::build_list(QLabel* caption, QTableWidget* table, QWidget* below)
{
    m_list = table;
    auto* layout = new QVBoxLayout(this);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    layout->addWidget(table, 1);
    if (below)
        layout->addWidget(below);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    m_add = new QPushButton(tr("Добавить элемент"), this);
    m_edit = new QPushButton(tr("Редактировать элемент"), this);
    m_delete = new QPushButton(tr("Удалить элемент"), this);
    row->addWidget(m_add);
    row->addWidget(m_edit);
    row->addWidget(m_delete);
    layout->addLayout(row);
    return layout;
}

// The extra widgets are disabled only in a read-only editor. That branch returns before the
// connections, so a double click opens nothing there either.
void txdvb_element_list_editor::finish_list(const QList<QWidget*>& also)
{
    if (is_read_only()) {
        for (QWidget* w : {static_cast<QWidget*>(m_add), static_cast<QWidget*>(m_edit),
                           static_cast<QWidget*>(m_delete)})
            w->setEnabled(false);
        for (QWidget* w : also)
            w->setEnabled(false);
        return;
    }
    connect(m_add, &QPushButton::clicked, this, &txdvb_element_list_editor::on_append_element);
    connect(m_edit, &QPushButton::clicked, this, &txdvb_element_list_editor::on_edit_element);
    connect(m_delete, &QPushButton::clicked, this, &txdvb_element_list_editor::on_delete_element);
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            &txdvb_element_list_editor::on_selection_changed);
    connect(m_list, &QTableWidget::itemDoubleClicked, this,
            &txdvb_element_list_editor::on_item_double_clicked);
    // No selection signal has arrived yet, so the initial button state is set by hand.
    on_selection_changed();
}

void txdvb_element_list_editor::clear_rows()
{
    // No empty rows stay behind: they would be built into elements nobody gave.
    const bool blocked = m_list->blockSignals(true);
    m_list->setRowCount(0);
    m_list->blockSignals(blocked);
}

void txdvb_element_list_editor::clear()
{
    clear_rows();
    // clear_rows blocks the table's signals, so the buttons would keep their old state without
    // this call.
    on_selection_changed();
}

void txdvb_element_list_editor::on_edit_element()
{
    const int row = selected_element_row();
    if (row >= 0)
        edit_row(row);
}

void txdvb_element_list_editor::on_delete_element()
{
    const int row = selected_element_row();
    if (row >= 0)
        m_list->removeRow(row);
}

void txdvb_element_list_editor::on_selection_changed()
{
    if (is_read_only())
        return;
    const bool one = selected_element_row() >= 0;
    m_edit->setEnabled(one);
    m_delete->setEnabled(one);
}

void txdvb_element_list_editor::on_item_double_clicked(QTableWidgetItem* item)
{
    if (item)
        edit_row(item->row());
}

// Answers the row only if all selected cells lie in it, otherwise -1: cells in row 2 give 2, and
// adding a cell of row 3 gives -1. Cells without an item are not in selectedItems and do not
// count.
int single_selected_row(const QTableWidget* table)
{
    const QList<QTableWidgetItem*> items = table->selectedItems();
    if (items.isEmpty())
        return -1;
    const int row = items.first()->row();
    for (const QTableWidgetItem* i : items)
        if (i->row() != row)
            return -1;
    return row;
}
