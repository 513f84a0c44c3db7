/*
 * Lets the user edit a multilingual service name descriptor as a list of entries, each with a
 * language, a service name and a provider name. The table converts between a descriptor and rows,
 * and a dialog wraps the three-field widget for a single entry. The descriptor editor is the
 * generic list editor instantiated with this table; it supplies the tag, the encoding and the
 * slots for appending and editing a row.
 */
#pragma once

#include <QTableWidget>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/widgets/desc/txdvb_element_list_editor.h"
#include "gui_base/tdialog.h"

class QPushButton;
class tiso_639_2_edit;
class tpushbutton;
class txdvbstring_edit;

// The entries, one row each: language, service name, provider name.
class txdesc5D_element_table : public QTableWidget
{
    Q_OBJECT

public:
    explicit txdesc5D_element_table(QWidget* parent = nullptr);

    void set_row(int row, const txdesc5D_element& e);
    void append_row(int row, const txdesc5D_element& e);
    // The reset element when a cell of the row is missing.
    txdesc5D_element row_element(int row) const;
    int selected_row(txdesc5D_element* e) const;
    void load(const txdvb_desc* desc);
    txdvb_desc* build_descriptor(QString* error) const;
};

class txdesc5D_element_widget : public QWidget
{
    Q_OBJECT

public:
    explicit txdesc5D_element_widget(QWidget* parent = nullptr);

    void show_element(const txdesc5D_element& e);
    bool read_element(txdesc5D_element* e, QString* error);

    tiso_639_2_edit* code_edit() const { return m_code; }
    txdvbstring_edit* service_edit() const { return m_service; }
    txdvbstring_edit* provider_edit() const { return m_provider; }

private:
    // These pointers have no default value, so the constructor must assign all four before an
    // accessor is used.
    tpushbutton* m_name;
    tiso_639_2_edit* m_code;
    txdvbstring_edit* m_service;
    txdvbstring_edit* m_provider;
};

class txdesc5D_element_editor : public txdialog
{
    Q_OBJECT

public:
    txdesc5D_element_editor(const txdesc5D_element& e, bool is_new, QWidget* parent = nullptr);

    // Refers to the dialog's own copy of the entry, so take a copy if it is needed after the
    // dialog is destroyed.
    const txdesc5D_element& element() const { return m_element; }
    txdesc5D_element_widget* element_widget() const { return m_widget; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    txdesc5D_element m_element;
    bool m_new;
    txdesc5D_element_widget* m_widget = nullptr;
};

class txdvb_desc5D_editor : public txdvb_element_table_editor<txdesc5D_element_table>
{
    Q_OBJECT

public:
    txdvb_desc5D_editor(int output_flag, int context, int input_count, QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::multilingual_service_name; }
    txdvb_desc* encode(QString* error, QString* warning) override;

public slots:
    void on_append_element() override;

protected:
    void edit_row(int row) override;
};
