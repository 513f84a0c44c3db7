#pragma once

#include <QCoreApplication>
#include <QVector>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The logical channel descriptor (tag 0x83, user-defined): 4-byte entries of programme number,
// visible flag and logical channel number.
class txdesc83 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc83)

public:
    txdesc83();
    bool check(const uint8_t* data, int length, QString* error) const override;
};

struct LcnEntry
{
    uint16_t programme_number = 0;
    uint16_t logical_number = 0;
    bool visible = true;
};

// Entries of a 0x83 payload in order; false (and none) for a payload that is no whole entries.
bool txdesc83_parse(const uint8_t* payload, int length, QVector<LcnEntry>* entries);
// The payload of the entries: reserved bits as ones, numbers cut to 10 bits.
QByteArray txdesc83_payload(const QVector<LcnEntry>& entries);
QString txdesc83_description();
