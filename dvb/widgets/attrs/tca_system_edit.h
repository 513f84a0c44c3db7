#pragma once

#include <QObject>

#include "dvb/names/dvb_ca_names.h"
#include "gui_base/tcombobox.h"
#include "gui_base/twidget.h"

Q_DECLARE_METATYPE(txdvb_attrs::tca_system)

class txhex_dec_edit;
class tca_system_edit;

// Registers txdvb_attrs::tca_system as "txdvb_attrs::tca_system"; once, before a box is filled.
void tca_system_register_meta_type();

// The CA-system table as a choice: "CA_ID = <id or [first..last]>; <name>", the entry as data.
class txca_id_box : public tcombobox
{
    Q_OBJECT

public:
    explicit txca_id_box(QWidget* parent = nullptr);
    // Refills the box with the numbers in the base (16 or 10), silently.
    void fill(int base);
    // The first entry covering the id becomes current; none for an id outside 0..0xFFFF.
    void select_value(int value);
    // The first id of the current entry, -1 without one.
    int selected_first() const;
};

// Keeps the CA_system_id edit and the list of CA systems in step.
class tca_system_edit_impl : public QObject
{
    Q_OBJECT

public:
    tca_system_edit_impl(tca_system_edit* owner, int value, const QString& name);

    txhex_dec_edit* edit() const { return m_edit; }
    txca_id_box* box() const { return m_box; }
    QString name() const { return m_name; }

public slots:
    void on_text_edited(const QString& text);
    void on_digit_format_changed(int base);
    void on_ca_index_changed(int index);

private:
    QString m_name;
    txhex_dec_edit* m_edit;
    txca_id_box* m_box;
};

// A CA_system_id: the number (hexadecimal or decimal) beside the list of known CA systems.
class tca_system_edit : public twidget
{
    Q_OBJECT

public:
    // -1, or any value outside 0..0xFFFF, starts empty.
    tca_system_edit(int value, const QString& field_name, QWidget* parent = nullptr,
                    Qt::WindowFlags flags = Qt::WindowFlags());
    void set_value(uint16_t value);
    // The id, or -1 with the edit's error text and the focus on the edit.
    int value(QString* error) const;
    tca_system_edit_impl* impl() const { return m_impl; }

private:
    tca_system_edit_impl* m_impl;
};
