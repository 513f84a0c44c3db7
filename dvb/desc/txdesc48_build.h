#pragma once

#include <QByteArray>
#include <QString>

#include "dvb/desc/txdesc48.h"

// A new service_descriptor (tag 0x48) of the type and the two DVB-coded names; the caller owns
// it. Null with the reason when the names together exceed 252 bytes.
txdesc48* txdesc48_build(uint8_t service_type, const QByteArray& service_name,
                           const QByteArray& provider_name, QString* error);
