/*
 * Holds the state common to descriptor objects and moves it in and out. Tag, length and payload
 * share one fixed array, beside a PID reference, a context and an output flag. New payloads pass
 * through set_payload, which asks the virtual check and may fall back on the virtual set_defaults.
 * Deserializing and cloning both create an object by tag through the registry, then overwrite its
 * defaults. The serialized form carries neither context nor output flag, so only a clone keeps
 * them.
 */
#include "dvb/desc/txdvb_desc.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "core/dvb_tag.h"
#include "dvb/desc/txdvb_desc_registry.h"

namespace {

int32_t clamp_input(int32_t index)
{
    return index < 0 ? txdvb_pid_ref::no_input : index;
}

}  // namespace

txdvb_desc::txdvb_desc(const uint8_t* raw, int count, int context, int output_flag,
                       txdvb_pid_ref ref)
    : m_context(context), m_output_flag(output_flag)
{
    // Input outside these sizes leaves the zeroed array as it is. With count 5 and a length byte
    // of 10, only 3 payload bytes are copied and the stored length is 3.
    if (raw && count >= 2 && count <= 2 + max_payload) {
        m_bytes[0] = raw[0];
        // A length byte larger than the bytes given would let stale bytes travel on.
        const int n = std::min<int>(raw[1], count - 2);
        m_bytes[1] = uint8_t(n);
        std::memcpy(m_bytes + 2, raw + 2, size_t(n));
    }
    set_pid_ref(ref);
}

bool txdvb_desc::ca_system_ids(QSet<uint16_t>& ids) const
{
    ids.clear();
    return false;
}

void txdvb_desc::set_defaults()
{
    // Only the length is reset. The tag stays, and old bytes remain behind the length, so readers
    // must stop at length().
    m_bytes[1] = 0;
}

void txdvb_desc::add_pids(QSet<uint16_t>&) const {}

QByteArray txdvb_desc::serialize(bool) const
{
    // The base ignores the flag and writes the stored reference into the header.
    QByteArray out = txdvb_desc_serialize_header(m_ref.pid, m_ref.input_index, tag(), length());
    out.append(reinterpret_cast<const char*>(m_bytes + 2), length());
    return out;
}

bool txdvb_desc::check(const uint8_t*, int, QString*) const
{
    return true;
}

uint8_t txdvb_desc::tag(bool* native) const
{
    if (native)
        *native = is_native();
    return m_bytes[0];
}

QByteArray txdvb_desc::payload_bytes() const
{
    return QByteArray(reinterpret_cast<const char*>(m_bytes + 2), length());
}

void txdvb_desc::set_pid_ref(txdvb_pid_ref ref)
{
    // The constructor passes through here too, and assign copies from an object already
    // normalised, so a stored reference keeps to these ranges.
    m_ref.pid = std::min<uint16_t>(ref.pid, dvb_null_pid);
    m_ref.input_index = clamp_input(ref.input_index);
}

bool txdvb_desc::is_ca() const
{
    return dvb_tag_is_ca(tag());
}

bool dvb_ca_descriptor_parse(const uint8_t* payload, int length, uint16_t* ca_system_id,
                             uint16_t* ca_pid, QByteArray* private_data)
{
    if (!payload || length < 4)
        return false;
    if (ca_system_id)
        *ca_system_id = uint16_t(payload[0] << 8 | payload[1]);
    // The upper three bits of the third byte are not part of the PID: bytes E1 00 give 0x0100.
    if (ca_pid)
        *ca_pid = uint16_t((payload[2] & 0x1F) << 8 | payload[3]);
    if (private_data)
        *private_data = QByteArray(reinterpret_cast<const char*>(payload + 4), length - 4);
    return true;
}

bool txdvb_desc::set_payload(const uint8_t* data, int length, bool force,
                             bool defaults_on_failure)
{
    // Null data and a non-positive length are made the same case, so check sees null with length 0
    // for an empty payload.
    if (!data || length <= 0) {
        data = nullptr;
        length = 0;
    }
    QString error;
    // The size is tested first, so check is not called with more than 255 bytes.
    const bool valid = length <= max_payload && check(data, length, &error);
    // When forced, the defaults flag has no effect: the refused bytes are stored and the answer is
    // still false.
    if (!valid && !force) {
        if (defaults_on_failure)
            set_defaults();
        return false;
    }
    const int n = std::min(length, max_payload);
    m_bytes[1] = uint8_t(n);
    // The source may lie inside this object's own array, for example a pointer taken from
    // payload(), so the copy must allow overlap.
    if (n)
        std::memmove(m_bytes + 2, data, size_t(n));
    return valid;
}

bool txdvb_desc::set_payload(const QByteArray& data, bool force, bool defaults_on_failure)
{
    // sizes beyond int are refused like any other oversized payload
    const int n = int(std::min<qsizetype>(data.size(), max_payload + 1));
    // Capping at 256 is enough: that still exceeds the limit, so the call refuses it or, when
    // forced, keeps the first 255 bytes.
    return set_payload(reinterpret_cast<const uint8_t*>(data.constData()), n, force,
                       defaults_on_failure);
}

bool txdvb_desc::validate(QString* error) const
{
    // The local string gives check a valid place for its text when the caller wants none.
    QString local;
    return check(payload(), length(), error ? error : &local);
}

void txdvb_desc::assign(const txdvb_desc& other)
{
    if (&other == this)
        return;
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    m_ref = other.m_ref;
    m_context = other.m_context;
    m_output_flag = other.m_output_flag;
}

bool txdvb_desc::equals(const txdvb_desc* other) const
{
    if (!other)
        return false;
    const bool inputs_equal =
        (m_ref.input_index < 0 && other->m_ref.input_index < 0) ||
        m_ref.input_index == other->m_ref.input_index;
    // The lengths are compared before the bytes, so memcmp covers the payload alone and leftovers
    // behind it do not count.
    return tag() == other->tag() && length() == other->length() &&
           std::memcmp(m_bytes + 2, other->m_bytes + 2, length()) == 0 &&
           m_ref.pid == other->m_ref.pid && inputs_equal && is_native() == other->is_native() &&
           m_context == other->m_context && m_output_flag == other->m_output_flag;
}

txdvb_native_desc::txdvb_native_desc()
    : txdvb_desc(nullptr, 0, txdvb_ctx_none, 1, txdvb_pid_ref())
{
}

txdvb_common_desc::txdvb_common_desc(const uint8_t* raw, int count, int context, int output_flag,
                                     txdvb_pid_ref ref)
    : txdvb_desc(raw, count, context, output_flag, ref)
{
}

bool dvb_tag_is_ca(uint8_t tag)
{
    return tag == dvb_tag::ca;
}

bool txdvb_desc_ca_ref_changed(const txdvb_desc* before, const txdvb_desc* after)
{
    if (!before || !after || before->tag() != after->tag() || !before->is_ca())
        return false;
    const txdvb_pid_ref a = before->pid_ref();
    const txdvb_pid_ref b = after->pid_ref();
    if (a.pid != b.pid)
        return true;
    // Inputs -2 and -1 both mean no input and count as unchanged; -1 and 0 count as a change.
    return !(a.input_index < 0 && b.input_index < 0) && a.input_index != b.input_index;
}

QString txdvb_desc_context_name(int context)
{
    switch (context) {
    case txdvb_ctx_pmt_program:
    case txdvb_ctx_pmt_es: return QStringLiteral("PMT");
    case txdvb_ctx_cat: return QStringLiteral("CAT");
    case txdvb_ctx_nit: return QStringLiteral("NIT");
    case txdvb_ctx_sdt: return QStringLiteral("SDT");
    case txdvb_ctx_tot: return QStringLiteral("TOT");
    default: return QStringLiteral("unknown context");
    }
}

QByteArray txdvb_desc_serialize_header(uint16_t pid, int32_t input_index, uint8_t tag,
                                       uint8_t length)
{
    uint8_t h[txdvb_desc_header_size];
    put_u16_be(h, std::min<uint16_t>(pid, dvb_null_pid));
    // No input is written as FF FF FF FF, which the cast back to int32_t in txdvb_desc_deserialize
    // turns into -1 again.
    put_u32_be(h + 2, uint32_t(clamp_input(input_index)));
    h[6] = tag;
    h[7] = length;
    return QByteArray(reinterpret_cast<const char*>(h), sizeof h);
}

txdvb_desc* txdvb_desc_deserialize(const uint8_t* data, int size, int* consumed)
{
    if (consumed)
        *consumed = 0;
    if (!data || size < txdvb_desc_header_size)
        return nullptr;
    txdvb_pid_ref ref;
    ref.pid = std::min<uint16_t>(get_u16_be(data), dvb_null_pid);
    ref.input_index = clamp_input(int32_t(get_u32_be(data + 2)));
    const int length = data[7];
    // With 10 bytes given, 2 remain after the header, so a length byte of 3 is refused before an
    // object is created.
    if (size - txdvb_desc_header_size < length)
        return nullptr;
    txdvb_desc* desc = txdvb_desc_create(data[6]);
    // The bytes as they came, an empty payload too: the tag's defaults are no part of them.
    desc->set_payload(data + txdvb_desc_header_size, length, true, false);
    desc->set_pid_ref(ref);
    // Set only on success, so a caller can step through descriptors laid end to end: a 3-byte
    // payload advances by 11.
    if (consumed)
        *consumed = length + txdvb_desc_header_size;
    return desc;
}

txdvb_desc* txdvb_desc_clone(const txdvb_desc* desc)
{
    if (!desc)
        return nullptr;
    // Creating by tag picks the class; assign then replaces the defaults, reference, context and
    // output flag that creation gave.
    txdvb_desc* copy = txdvb_desc_create(desc->tag());
    copy->assign(*desc);
    return copy;
}
