#pragma once

#include <QCoreApplication>
#include <QString>

#include "dvb/desc/txdvb_desc.h"

// The network name descriptor (tag 0x40): the name of the delivery network in DVB text.
class txdesc40 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc40)

public:
    txdesc40();

    bool has_details() const override { return true; }
    // Any payload is valid; an empty name only sets the text.
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// The name decoded (plain text, as it stands in the stream).
QString txdesc40_name_text(const txdvb_desc* desc);
QString txdesc40_description();
