#pragma once

#include <QCoreApplication>
#include <QString>

#include "dvb/desc/txdvb_desc.h"

// The satellite delivery system descriptor (tag 0x43): frequency, orbital position, polarization,
// DVB-S2 roll-off, modulation system and type, symbol rate and FEC_inner.
class txdesc43 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc43)

public:
    txdesc43();

    void set_defaults() override;
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

QString txdesc43_description();
