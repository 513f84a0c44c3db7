/*
 * Declares the parts of the language descriptor editor: an audio type field, a table of elements,
 * a dialog for one element, and the editor that joins them. The editor takes its table as a
 * template argument of the base class and adds what is specific to this descriptor: encoding, and
 * opening the dialog to add or edit a row.
 */
#pragma once

#include <QTableWidget>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/widgets/desc/txdvb_element_list_editor.h"
#include "gui_base/tdialog.h"
#include "gui_base/txhex_dec_edit.h"

class QPushButton;
class tiso_639_2_edit;
class tpushbutton;

// The audio_type: a number beside the named ranges.
class txdesc0A_audiotype_edit : public txhex_dec_combobox
{
    Q_OBJECT

public:
    explicit txdesc0A_audiotype_edit(int value, QWidget* parent = nullptr);

protected:
    void fill_ranges(QList<tint64pair>& ranges) override;
    QString range_name(const tint64pair& range) override;
};

// The elements, one row each: code, language name, audio type.
class txdvb_desc0A_elem_widget : public QTableWidget
{
    Q_OBJECT

public:
    explicit txdvb_desc0A_elem_widget(QWidget* parent = nullptr);

    // Call once for a new row, before set_row().
    void init_row(int row);
    void set_row(int row, const txdesc0A_element& e);
    bool row_element(int row, txdesc0A_element* e) const;
    // Returns -1 if no single row is selected; e may be null.
    int selected_row(txdesc0A_element* e) const;
    void load(const txdvb_desc* desc);
};

// Edits a copy of one element. element() gives the constructor's value until accept() has passed
// its checks, so read it only after exec() reports acceptance.
class txdvb_desc0A_elem_dlg : public txdialog
{
    Q_OBJECT

public:
    txdvb_desc0A_elem_dlg(const txdesc0A_element& e, bool is_new, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~txdvb_desc0A_elem_dlg() override;

    const txdesc0A_element& element() const { return m_element; }
    tiso_639_2_edit* code_edit() const { return m_code; }
    txdesc0A_audiotype_edit* audio_type() const { return m_audio; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    txdesc0A_element m_element;
    // Chooses the title and whether the fields start from m_element or from the last used
    // language.
    bool m_new;
    tiso_639_2_edit* m_code = nullptr;
    tpushbutton* m_name = nullptr;
    txdesc0A_audiotype_edit* m_audio = nullptr;
};

class txdvb_desc0A_editor_widget : public txdvb_element_table_editor<txdvb_desc0A_elem_widget>
{
    Q_OBJECT

public:
    txdvb_desc0A_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::iso_639_language; }
    txdvb_desc* encode(QString* error, QString* warning) override;

public slots:
    void on_append_element() override;

protected:
    void edit_row(int row) override;
};
