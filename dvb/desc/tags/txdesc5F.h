#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The private data specifier descriptor (tag 0x5F): one 32-bit value, big-endian.
class txdesc5F : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc5F)

public:
    txdesc5F();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// The specifiers known by name, ascending.
const QList<uint32_t>& txdesc5F_known_specifiers();
// Empty for a value without a name.
QString txdesc5F_specifier_name(uint32_t value);
// The tree caption of a value in the common display format.
QString txdesc5F_caption(uint32_t value);
QString txdesc5F_description();
