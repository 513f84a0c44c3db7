#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The country availability descriptor (tag 0x49): whether the service is for reception in the
// listed countries, and the countries (ISO 3166, upper case).
class txdesc49 : public txdvb_native_desc
{
public:
    txdesc49();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// Allowed and no codes first; false for a payload that is no flag byte and whole codes.
bool txdesc49_parse(const uint8_t* payload, int length, bool* allowed, QList<uint32_t>* codes);
// Null with the reason for more than 84 codes, or for a code that is not three letters.
txdesc49* txdesc49_build(bool allowed, const QList<uint32_t>& codes, QString* error);
QString txdesc49_description();
