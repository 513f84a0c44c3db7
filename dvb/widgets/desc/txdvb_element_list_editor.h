#pragma once

#include <QLabel>

#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;

// The row every selected cell of the table is in, or -1 when none or several are selected.
int single_selected_row(const QTableWidget* table);

// An editor of a descriptor made of a list of elements: a caption, the table of elements and the
// buttons that add, edit and delete one, each element edited in a dialog of its own.
class txdvb_element_list_editor : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_element_list_editor(int output_flag, int context, int input_count,
                              QWidget* parent = nullptr);

    // No rows stay behind, and the buttons follow.
    void clear() override;

    QPushButton* add_button() const { return m_add; }
    QPushButton* edit_button() const { return m_edit; }
    QPushButton* delete_button() const { return m_delete; }

public slots:
    virtual void on_append_element() = 0;
    void on_edit_element();
    void on_delete_element();
    void on_selection_changed();
    void on_item_double_clicked(QTableWidgetItem* item);

protected:
    // Lays out the caption, the table (taking the height), `below` when given, and the buttons.
    QVBoxLayout* build_list(QLabel* caption, QTableWidget* table, QWidget* below = nullptr);
    // Read-only: disables the buttons and `also`; otherwise connects the buttons and the table.
    // Then the buttons follow the selection.
    void finish_list(const QList<QWidget*>& also = {});
    // Empties the table without selection signals.
    void clear_rows();

    // The one selected row that holds an element; -1 otherwise.
    virtual int selected_element_row() const = 0;
    // Edits the element of the row in its dialog; nothing for a row without one.
    virtual void edit_row(int row) = 0;

private:
    QTableWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};

// The part an element-list editor over a table class of its own shares: the table under its
// caption, loading a descriptor into it and finding the selected row. The table loads from a
// descriptor (load) and tells its one selected row (selected_row).
template <class Table>
class txdvb_element_table_editor : public txdvb_element_list_editor
{
public:
    txdvb_element_table_editor(int output_flag, int context, int input_count, QWidget* parent,
                               const QString& caption)
        : txdvb_element_list_editor(output_flag, context, input_count, parent)
    {
        m_table = new Table(this);
        build_list(new QLabel(caption, this), m_table);
        finish_list();
    }

    void decode(const txdvb_desc* desc) override
    {
        m_table->load(desc);
        on_selection_changed();
    }

    Table* table() const { return m_table; }

protected:
    int selected_element_row() const override { return m_table->selected_row(nullptr); }

    Table* m_table;
};
