#pragma once

#include <cstdint>

// The descriptor tags the program reads, writes or edits by name (ISO/IEC 13818-1 below 0x40,
// EN 300 468 from 0x40, and the user-defined logical channel descriptor).
namespace dvb_tag {

constexpr uint8_t ca = 0x09;
constexpr uint8_t iso_639_language = 0x0A;
constexpr uint8_t network_name = 0x40;
constexpr uint8_t satellite_delivery_system = 0x43;
constexpr uint8_t cable_delivery_system = 0x44;
constexpr uint8_t service = 0x48;
constexpr uint8_t country_availability = 0x49;
constexpr uint8_t short_event = 0x4D;
constexpr uint8_t extended_event = 0x4E;
constexpr uint8_t content = 0x54;
constexpr uint8_t parental_rating = 0x55;
constexpr uint8_t local_time_offset = 0x58;
constexpr uint8_t terrestrial_delivery_system = 0x5A;
constexpr uint8_t multilingual_service_name = 0x5D;
constexpr uint8_t private_data_specifier = 0x5F;
constexpr uint8_t logical_channel = 0x83;
// No descriptor may carry it: also the tag of a choice not made yet.
constexpr uint8_t forbidden = 0xFF;

}  // namespace dvb_tag
