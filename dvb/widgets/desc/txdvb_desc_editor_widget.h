#pragma once

#include <QString>

#include "gui_base/twidget.h"

class txdvb_desc;

// Base of the structure editors of registered descriptor tags: one field per element of the
// payload. Editors never show messages: encode answers with an error text, and the dialog that
// owns the editor shows it.
class txdvb_desc_editor_widget : public twidget
{
    Q_OBJECT

public:
    // output_flag 0 (a descriptor read from a source stream) makes the editor read-only.
    txdvb_desc_editor_widget(int output_flag, int context, int input_count,
                             QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    virtual uint8_t tag() const = 0;
    // Every field back to the type's default.
    virtual void clear() = 0;
    // Presets the input of a new descriptor; most types have none.
    virtual void set_input_index(int index);
    // A new descriptor from the fields, or null with the error text. A warning text asks for
    // confirmation without refusing.
    virtual txdvb_desc* encode(QString* error, QString* warning) = 0;
    // Fills the fields from a valid descriptor of the editor's tag.
    virtual void decode(const txdvb_desc* desc) = 0;

    bool is_read_only() const { return m_output_flag == 0; }
    int output_flag() const { return m_output_flag; }
    int context() const { return m_context; }
    int input_count() const { return m_input_count; }

    // Decodes a valid descriptor of the editor's tag; otherwise clears when asked, and false.
    bool load(const txdvb_desc* desc, bool clear_on_failure);
    // encode, with the editor's context and output flag set on the result.
    txdvb_desc* encode_with_context(QString* error, QString* warning);
    // encode_with_context; shows the error, and with `confirm` asks about a warning.
    txdvb_desc* make_descriptor(bool confirm);

private:
    int m_output_flag;
    int m_context;
    int m_input_count;
};
