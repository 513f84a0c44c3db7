#pragma once

#include <QString>

#include <cstdint>

#include "dvb/items/txdvb_item.h"

// Base of the source and multiplexer programme rows.
class txdvb_item_program_base : public txdvb_item
{
public:
    using txdvb_item::txdvb_item;

    virtual uint16_t programme_number() const = 0;
    // Whether the programme's subtree holds a CA descriptor.
    virtual bool has_ca_desc() const;
    // From the programme's service descriptor; without one the type is -1 and the name
    // "Pn <number>". Scrambled is has_ca_desc. Each output may be null.
    virtual void service_name_strings(int* service_type, QString* service_name,
                                      QString* provider_name, bool* scrambled) const;
    QString service_name() const;

    // The name of the programme a row belongs to: a programme row's own, for descriptor and
    // SDT rows and the multiplexer's stream, PCR, PMT and number rows (1211, 1216-1219) that
    // of the nearest programme row above; else "Неизвестная программа".
    static QString programme_name_of(const QTreeWidgetItem* row);
};
