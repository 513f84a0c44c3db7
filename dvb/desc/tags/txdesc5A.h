#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The fields of a terrestrial delivery system descriptor's payload; reserved bits are not kept.
struct txdesc5A_params
{
    uint32_t centre_frequency = 1;  // 10 Hz steps
    uint8_t bandwidth = 0;
    uint8_t priority = 1;           // 1 HP, 0 LP
    uint8_t time_slicing = 1;       // 1 not used
    uint8_t mpe_fec = 1;            // 1 not used
    uint8_t constellation = 0;
    uint8_t hierarchy = 0;
    uint8_t code_rate_hp = 2;
    uint8_t code_rate_lp = 2;
    uint8_t guard_interval = 2;
    uint8_t transmission_mode = 1;
    uint8_t other_frequency = 0;

    void reset() { *this = txdesc5A_params(); }
    // 11 bytes; null gives the reset record.
    void parse(const uint8_t* payload);
    // Reserved bits written as ones; nothing for a null buffer.
    void encode(uint8_t* out) const;
};

// The terrestrial delivery system descriptor (tag 0x5A).
class txdesc5A : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc5A)

public:
    txdesc5A();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

QString txdesc5A_description();
