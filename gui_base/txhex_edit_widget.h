#pragma once

#include "gui_base/twidget.h"

#include <QByteArray>
#include <QList>

class txhex_edit_data_widget;

// What the user of the editor allows.
struct txhex_edit_params
{
    bool size_editable = true;
    quint32 min_size = 0;
    quint32 max_size = 0x100000;
};

struct txhex_edit_settings
{
    txhex_edit_params params;
    int data_format = 16;     // 2 bits, 10 decimal, 16 hexadecimal
    int address_format = 16;  // 10 or 16
    int columns = 16;

    // Brings the bytes into the size limits and every setting into its allowed values.
    void normalize(QByteArray& bytes);

    static const QList<int>& allowed_columns();
};

// One byte's text: "1010 0101" in format 2, "%i" in 10, "0x%02X" in 16; empty otherwise.
QString txhexedit_format_byte(quint8 byte, int format);
// Blanks removed, the rest read as an unsigned number of the format's base ("0x" allowed in 16);
// the byte, or -1 for anything else and for numbers above 255.
int txhexedit_parse_byte(const QString& text, int format);
// A header number: "%i" in format 10; "0x%02X" up to 255, "0x%04X" up to 0xFFFF and "0x%X" above
// in format 16; empty otherwise.
QString txhexedit_format_address(quint32 value, int format);

// Edits a byte array as a table, one byte per cell, with a tool button for the size, the
// columns and the formats.
class txhex_edit_widget : public twidget
{
    Q_OBJECT

public:
    explicit txhex_edit_widget(const QByteArray& bytes,
                               const txhex_edit_params& params = txhex_edit_params(),
                               QWidget* parent = nullptr);

    QByteArray data() const;
    // Keeps the formats and the columns; the size is brought into the limits.
    void set_data(const QByteArray& bytes);

    txhex_edit_data_widget* data_widget() const { return m_data; }

public slots:
    void on_action(int id);

private:
    txhex_edit_data_widget* m_data;
};
