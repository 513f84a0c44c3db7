#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// One entry: language (packed ISO 639-2, lower case) and the two DVB-coded names.
struct txdesc5D_element
{
    uint32_t language = 0x727573;  // "rus"
    QByteArray service_name;
    QByteArray provider_name;

    void reset() { *this = txdesc5D_element(); }
    // One entry from the bytes; *consumed its size. False (and reset) for a malformed entry.
    bool parse(const uint8_t* data, int length, int* consumed);
    // The entry's bytes; empty with the reason for an empty service name or names too long.
    QByteArray encode(QString* error) const;
};

// The multilingual service name descriptor (tag 0x5D).
class txdesc5D : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc5D)

public:
    txdesc5D();
    bool has_details() const override { return true; }
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// Only a payload made exactly of well-formed entries yields entries.
QList<txdesc5D_element> txdesc5D_parse_elements(const uint8_t* data, int length);
txdesc5D* txdesc5D_build(const QList<txdesc5D_element>& elements, QString* error);
QString txdesc5D_description();
