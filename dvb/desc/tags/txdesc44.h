#pragma once

#include <QCoreApplication>
#include <QString>

#include "dvb/desc/txdvb_desc.h"

// The payload check the three delivery system descriptors share: exactly 11 bytes. The error
// text is always emptied; there is no message.
bool txdvb_delivery_desc_check(const uint8_t* data, int length, QString* error);
constexpr int txdvb_delivery_desc_size = 11;

// The cable delivery system descriptor (tag 0x44): frequency, FEC_outer, modulation, symbol
// rate and FEC_inner of a transport stream in a cable network.
class txdesc44 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc44)

public:
    txdesc44();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

QString txdesc44_description();
