#pragma once

#include <QString>

// Names of DVB and MPEG numbers as the trees, captions and lists show them (plain text, not
// translated). Only the low 8 bits of each argument count.

// The stream_type assignments of ISO/IEC 13818-1.
QString dvb_stream_type_name(unsigned stream_type);
// The short form the stream rows show.
QString dvb_stream_type_short_name(unsigned stream_type);
// The service_type coding of EN 300 468.
QString dvb_service_type_name(unsigned service_type);
// The descriptor tags of ISO/IEC 13818-1 and EN 300 468, and 0x83.
QString dvb_descriptor_tag_name(unsigned tag);
// The icon store's name of a service's icon: "tv_service" (type 1), "radio_service" (2) or
// "unknown_service", with "_scrambled" when scrambled.
QString dvb_service_type_icon_name(unsigned service_type, bool scrambled);
