#pragma once

#include "gui_base/txhex_dec_edit.h"

// A programme number, 1..0xFFFF, in the programme-number display format read when the edit is
// made; the button switches that edit's base afterwards.
class txpn_edit : public txhex_dec_edit
{
    Q_OBJECT

public:
    // Starts empty.
    explicit txpn_edit(const QString& name, QWidget* parent = nullptr);
    txpn_edit(quint16 value, const QString& name, QWidget* parent = nullptr);

    // Shows values up to 0xFFFF, 0 among them; anything else empties the edit.
    void set_value(qint64 value) override;
};
