#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// One entry of the local time offset loop.
struct txdesc58_element
{
    uint32_t country = 0;  // packed ISO 3166, upper case
    uint8_t region = 0;    // 0..63
    bool polarity = false; // true: behind UTC (west)
    uint16_t offset = 0;   // BCD hhmm
    uint8_t time_of_change[5] = {};
    uint16_t next_offset = 0;

    txdesc58_element() { reset(); }
    // RUS, region 0, east, +00:00, 2010-01-01 00:00:00 UTC.
    void reset();
    // From 13 bytes; the fields are filled either way, the answer is whether the time is one.
    bool parse(const uint8_t* bytes);
    // Into 13 bytes (reserved bit set); the answer is whether region and time are in range.
    bool encode(uint8_t* bytes) const;
    bool differs(const txdesc58_element& other) const;
};

// The local time offset descriptor (tag 0x58): 13-byte entries.
class txdesc58 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc58)

public:
    txdesc58();
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

QString txdesc58_description();
