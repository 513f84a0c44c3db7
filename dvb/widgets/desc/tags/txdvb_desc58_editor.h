/*
 * Declares the table of time offset entries, the form for one entry, the dialog around that form
 * and the descriptor editor that ties them together. Entries pass between them as txdesc58_element
 * values, so a form or dialog never touches the table directly; the editor writes the result to a
 * row.
 */
#pragma once

#include <QTableWidget>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/widgets/desc/txdvb_element_list_editor.h"
#include "gui_base/tdialog.h"

class BooleanBox;
class QLabel;
class QPushButton;
class tdvb_datetime_edit;
class tiso_3166_edit;
class tline_edit;
class ttime_offset_edit;

// The entries, one row each: country, region, offset before, time of change, offset after.
class txdesc58_element_table : public QTableWidget
{
    Q_OBJECT

public:
    // At 13 bytes each, 19 entries take 247 bytes; a twentieth would make 260, more than the 255
    // that the one-byte descriptor length can state.
    static constexpr int max_elements = 19;

    explicit txdesc58_element_table(QWidget* parent = nullptr);

    void init_row(int row);
    // Fills cells made by init_row(); a row outside the table is ignored.
    void set_row(int row, const txdesc58_element& e);
    // The reset element for a row out of range or with missing cells.
    txdesc58_element row_element(int row) const;
    // Returns -1 and delivers a default element unless exactly one row is selected; the pointer
    // may be null.
    int selected_row(txdesc58_element* e) const;
    // Always drops the old rows first, even if the descriptor is then refused.
    void load(const txdvb_desc* desc);
    txdvb_desc* build_descriptor(QString* error, QString* warning) const;
};

// The form for one entry, with no knowledge of whether the entry is new or existing.
class txdesc58_element_widget : public QWidget
{
    Q_OBJECT

public:
    explicit txdesc58_element_widget(QWidget* parent = nullptr);

    void show_element(const txdesc58_element& e);
    // On failure the element is incomplete and the error text says why; on success the error is
    // cleared.
    bool read_element(txdesc58_element* e, QString* error);

    tiso_3166_edit* country_edit() const { return m_country; }
    tline_edit* region_edit() const { return m_region; }
    BooleanBox* polarity_box() const { return m_polarity; }
    ttime_offset_edit* offset_edit() const { return m_offset; }
    tdvb_datetime_edit* time_edit() const { return m_time; }
    ttime_offset_edit* next_offset_edit() const { return m_next; }

public slots:
    // Puts the sign of the polarity box before both offsets.
    void recalc_labels_znak();

private:
    tiso_3166_edit* m_country;
    tline_edit* m_region;
    BooleanBox* m_polarity;
    QLabel* m_sign_before;
    ttime_offset_edit* m_offset;
    tdvb_datetime_edit* m_time;
    QLabel* m_sign_after;
    ttime_offset_edit* m_next;
};

class txdesc58_element_editor : public txdialog
{
    Q_OBJECT

public:
    txdesc58_element_editor(const txdesc58_element& e, bool is_new, QWidget* parent = nullptr);

    const txdesc58_element& element() const { return m_element; }
    txdesc58_element_widget* element_widget() const { return m_widget; }
    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    // The starting element until accept() succeeds; accept() also compares against it to detect an
    // unchanged edit.
    txdesc58_element m_element;
    bool m_new;
    // Null until main_layout() has run.
    txdesc58_element_widget* m_widget = nullptr;
};

// The base template supplies the table as m_table; this class adds the dialogs and the encoding.
class txdvb_desc58_editor : public txdvb_element_table_editor<txdesc58_element_table>
{
    Q_OBJECT

public:
    txdvb_desc58_editor(int output_flag, int context, int input_count, QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::local_time_offset; }
    txdvb_desc* encode(QString* error, QString* warning) override;

public slots:
    void on_append_element() override;

protected:
    void edit_row(int row) override;
};
