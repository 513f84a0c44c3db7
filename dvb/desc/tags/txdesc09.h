#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The CA descriptor (tag 0x09): CA_system_id, the ECM or EMM PID and the CA system's private
// data. On the output side its PID reference ties it to the ECM or EMM stream of an input, and
// CA_PID is the PID that stream gets in the output.
class txdesc09 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc09)

public:
    txdesc09();

    bool ca_system_ids(QSet<uint16_t>& ids) const override;
    void set_defaults() override;
    bool has_details() const override { return true; }
    void add_pids(QSet<uint16_t>& pids) const override;
    // With the flag, the header carries CA_PID and the payload's CA_PID becomes the null PID, so
    // that a dropped copy refers to the old stream of that input.
    QByteArray serialize(bool payload_pid) const override;
    bool check(const uint8_t* data, int length, QString* error) const override;
};

// A new CA descriptor (reserved bits of CA_PID set); null with the reason when the private data
// exceed 251 bytes, the error text untouched otherwise.
txdesc09* txdesc09_build(uint16_t ca_system_id, uint16_t ca_pid, const QByteArray& private_data,
                         QString* error);
// Outputs untouched on false.
bool txdesc09_parse(const uint8_t* payload, int length, uint16_t* ca_system_id, uint16_t* ca_pid,
                    QByteArray* private_data);
// The order of CA descriptors: input, reference PID, CA_system_id, private data; CA_PID does
// not take part.
int txdesc09_compare(const txdvb_desc* a, const txdvb_desc* b);

// A CA descriptor (not owned) as a key of an ordered set.
struct ca_desc_key
{
    explicit ca_desc_key(const txdvb_desc* d) : desc(d) {}
    const txdvb_desc* desc;
};
bool ca_desc_key_less(const ca_desc_key& a, const ca_desc_key& b);
inline bool operator<(const ca_desc_key& a, const ca_desc_key& b)
{
    return ca_desc_key_less(a, b);
}

QString txdesc09_description();
