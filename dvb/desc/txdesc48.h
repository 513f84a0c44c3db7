#pragma once

#include <QString>

#include <cstdint>

// Reads a service_descriptor payload (type, provider name, service name); false when the
// payload is too short or its name lengths run past it. Names are decoded from DVB text.
bool txdesc48_parse_strings(const uint8_t* payload, int length, uint8_t* service_type,
                            QString* service_name, QString* provider_name);
