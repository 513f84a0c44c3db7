/*
 * Declares the private data specifier editor, in which a list of named values and a number field
 * together give one 32-bit value, the field being enabled just for the last row.
 */
#pragma once

#include "core/dvb_tag.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class tcombobox;
class txhex_dec_edit;

// The private_data_specifier: one of the named values, or any other typed in.
class txdvb_desc5F_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc5F_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::private_data_specifier; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    tcombobox* chooser() const { return m_chooser; }
    txhex_dec_edit* value_edit() const { return m_value; }

public slots:
    void updateValEditorIndex(int index);

private:
    // Neither pointer has a default value; the constructor sets both before it connects the slot
    // that uses them.
    tcombobox* m_chooser;
    txhex_dec_edit* m_value;
};
