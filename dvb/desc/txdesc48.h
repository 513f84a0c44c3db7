#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The service_descriptor (tag 0x48): service_type, provider name and service name, the names
// in DVB text coding. Also used as a plain local object.
class txdesc48 : public txdvb_native_desc
{
public:
    txdesc48();
    ~txdesc48() override;

    void set_defaults() override;
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// The service name must fill the payload exactly after the provider name. An empty service name
// sets the error text without failing.
bool txdesc48_check(const uint8_t* payload, int length, QString* error);
// The type and the two names as DVB-coded bytes; outputs untouched on false.
bool txdesc48_parse(const uint8_t* payload, int length, uint8_t* service_type,
                    QByteArray* service_name, QByteArray* provider_name);
// Type 0 and two empty names first, then the payload read and both names decoded.
bool txdesc48_parse_strings(const uint8_t* payload, int length, uint8_t* service_type,
                            QString* service_name, QString* provider_name);
