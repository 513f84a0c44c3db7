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
};
