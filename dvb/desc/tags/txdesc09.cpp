/*
 * Builds, reads, serializes and orders CA descriptors, whose payload is a 16-bit system id, a
 * 13-bit PID under three reserved bits, and private data. txdesc09_parse() is the common reader
 * behind ca_system_ids() and parse_ca(), and the comparison goes through parse_ca(). The ordering
 * also uses the PID reference, which is kept apart from the payload and names an input and a
 * stream.
 */
#include "dvb/desc/tags/txdesc09.h"

#include "core/byte_order.h"
#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "dvb/desc/txdvb_desc_registry.h"

namespace {

// The length byte allows 255 bytes of payload, and the id and PID take four.
constexpr int kMaxPrivate = 251;

}  // namespace

txdesc09::txdesc09()
{
    set_tag(dvb_tag::ca);
    txdesc09::set_defaults();
}

bool txdesc09::ca_system_ids(QSet<uint16_t>& ids) const
{
    ids.clear();
    uint16_t id = 0;
    if (!txdesc09_parse(payload(), length(), &id, nullptr, nullptr))
        return false;
    ids.insert(id);
    return true;
}

void txdesc09::set_defaults()
{
    // Four bytes are the shortest payload that check() accepts.
    const uint8_t d[4] = {0, 0, 0, 0};
    set_payload(d, 4, true, false);
}

void txdesc09::add_pids(QSet<uint16_t>& pids) const
{
    if (length() < 4)
        return;
    // The mask removes the reserved bits: 0xE1F4 becomes PID 500.
    const uint16_t pid = get_u16_be(payload() + 2) & 0x1FFF;
    if (dvb_pid_is_usable(pid))
        pids.insert(pid);
}

QByteArray txdesc09::serialize(bool payload_pid) const
{
    if (!payload_pid || length() < 4 || length() > 254)
        return txdvb_desc::serialize(payload_pid);
    QByteArray copy = payload_bytes();
    // The PID has to be read before the next lines overwrite it with 0x1FFF and set reserved bits.
    // Only the copy changes; the descriptor keeps its own PID.
    const uint16_t pid = get_u16_be(reinterpret_cast<const uint8_t*>(copy.constData()) + 2) & 0x1FFF;
    copy[2] = char(0xFF);
    copy[3] = char(0xFF);
    QByteArray out = txdvb_desc_serialize_header(pid, pid_ref().input_index, dvb_tag::ca, length());
    out.append(copy);
    return out;
}

bool txdesc09::check(const uint8_t* data, int length, QString* error) const
{
    if (error)
        error->clear();
    return data && length >= 4;
}

txdesc09* txdesc09_build(uint16_t ca_system_id, uint16_t ca_pid, const QByteArray& private_data,
                         QString* error)
{
    if (private_data.size() > kMaxPrivate) {
        if (error)
            *error = txdesc09::tr(
                "Длина данных, оределённых автором системы кодирования, не должна превышать 251 "
                "байт. Попробуйте уменьшить указанные поле.");
        return nullptr;
    }
    QByteArray payload(4, '\0');
    auto* p = reinterpret_cast<uint8_t*>(payload.data());
    put_u16_be(p, ca_system_id);
    put_u16_be(p + 2, uint16_t(ca_pid | 0xE000));
    payload.append(private_data);
    // The caller owns the new descriptor.
    auto* desc = new txdesc09;
    desc->set_payload(payload, true, false);
    return desc;
}

bool txdesc09_parse(const uint8_t* payload, int length, uint16_t* ca_system_id, uint16_t* ca_pid,
                    QByteArray* private_data)
{
    // Size and content are checked before the first output is written. Each output may be null,
    // and a payload of exactly four bytes gives empty private data.
    if (!payload || length < 4 || !txdvb_desc_check_payload(dvb_tag::ca, payload, length, nullptr))
        return false;
    if (ca_system_id)
        *ca_system_id = get_u16_be(payload);
    if (ca_pid)
        *ca_pid = get_u16_be(payload + 2) & 0x1FFF;
    if (private_data)
        *private_data = QByteArray(reinterpret_cast<const char*>(payload + 4), length - 4);
    return true;
}

bool txdvb_desc::parse_ca(uint16_t* ca_system_id, uint16_t* ca_pid,
                          QByteArray* private_data) const
{
    // The descriptor's own tag is not looked at here; txdesc09_compare() tests it before calling.
    return txdesc09_parse(payload(), length(), ca_system_id, ca_pid, private_data);
}

int txdesc09_compare(const txdvb_desc* a, const txdvb_desc* b)
{
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    // Different tags order by number; two descriptors of the same tag other than CA compare as
    // equal.
    if (a->tag() != b->tag() || a->tag() != dvb_tag::ca)
        return int(a->tag()) - int(b->tag());
    const txdvb_pid_ref ra = a->pid_ref();
    const txdvb_pid_ref rb = b->pid_ref();
    if (ra.input_index != rb.input_index)
        return ra.input_index > rb.input_index ? 1 : -1;
    if (ra.pid != rb.pid)
        return ra.pid > rb.pid ? 1 : -1;
    uint16_t ida = 0;
    uint16_t idb = 0;
    QByteArray pa;
    QByteArray pb;
    const bool oka = a->parse_ca(&ida, nullptr, &pa);
    const bool okb = b->parse_ca(&idb, nullptr, &pb);
    // A malformed payload sorts before a readable one, and two malformed ones are equal, which
    // keeps the order consistent for sets.
    if (oka != okb)
        return oka ? 1 : -1;
    if (!oka)
        return 0;
    if (ida != idb)
        return ida > idb ? 1 : -1;
    // Shorter private data come first whatever their bytes; equal lengths are decided by the first
    // differing byte, taken as unsigned.
    if (pa.size() != pb.size())
        return int(pa.size() - pb.size());
    for (int i = 0; i < pa.size(); ++i) {
        const uint8_t x = uint8_t(pa[i]);
        const uint8_t y = uint8_t(pb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool ca_desc_key_less(const ca_desc_key& a, const ca_desc_key& b)
{
    // Descriptors that differ only in CA_PID are one key. The key holds a bare pointer, so the
    // descriptor must outlive it and keep its compared fields unchanged while in a set.
    return txdesc09_compare(a.desc, b.desc) < 0;
}

QString txdesc09_description()
{
    return txdesc09::tr(
        "Содержит идентификатор системы кодирования (CA_ID), PID ECM <nobr>(если находится в "
        "PMT)</nobr> или PID EMM <nobr>(если находится в CAT)</nobr>, а также может содержать "
        "данные, определённые автором системы кодирования. Используется в PMT и CAT.");
}
