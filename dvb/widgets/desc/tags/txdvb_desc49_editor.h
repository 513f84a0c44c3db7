/*
 * Declares a country table, a dialog for one country and the editor that joins them with an
 * allow/deny box. The table converts between descriptor and rows, the dialog supplies one checked
 * code at a time, and the editor owns the choice that applies to the whole list.
 */
#pragma once

#include <QTableWidget>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/widgets/desc/txdvb_element_list_editor.h"
#include "gui_base/tdialog.h"

class QLabel;
class QPushButton;
class tcombobox;
class tiso_3166_edit;

// The countries of a country availability descriptor, one row each.
class txdesc49_element_table : public QTableWidget
{
    Q_OBJECT

public:
    explicit txdesc49_element_table(QWidget* parent = nullptr);

    void init_row(int row);
    // Has no effect on cells that init_row() has not created yet.
    void set_row(int row, uint32_t code);
    uint32_t row_code(int row) const;
    // The row holding every selected cell; -1 for none or several.
    int selected_row(uint32_t* code) const;
    // Replaces all rows; a descriptor that is not usable leaves the table empty.
    void load(const txdvb_desc* desc);
    txdvb_desc* build_descriptor(bool allowed, QString* error, QString* warning) const;
};

// One country, added or changed.
class txdesc49_element_editor : public txdialog
{
    Q_OBJECT

public:
    // With add set, the code argument is not used.
    txdesc49_element_editor(bool add, uint32_t code, QWidget* parent = nullptr);
    // The starting code until accept() succeeds, then the entered one.
    uint32_t code() const { return m_code; }
    tiso_3166_edit* code_edit() const { return m_edit; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    uint32_t m_code;
    // Null until main_layout() has created it.
    tiso_3166_edit* m_edit = nullptr;
};

// Keeps the caption above the list in step with the chosen availability.
class txdvb_desc49_editor : public txdvb_element_list_editor
{
    Q_OBJECT

public:
    // The values 0 and 1 match the data attached to the combo box items; none means nothing is
    // selected.
    enum availability_t { none = -1, denied = 0, allowed = 1 };

    txdvb_desc49_editor(int output_flag, int context, int input_count, QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::country_availability; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    availability_t availability() const;
    void set_availability(availability_t a);

    txdesc49_element_table* table() const { return m_table; }
    tcombobox* availability_box() const { return m_avail; }
    QLabel* caption() const { return m_caption; }

public slots:
    void on_append_element() override;
    void on_country_avail_changed();

protected:
    int selected_element_row() const override;
    void edit_row(int row) override;

private:
    void update_caption();

    QLabel* m_caption;
    txdesc49_element_table* m_table;
    tcombobox* m_avail;
};
