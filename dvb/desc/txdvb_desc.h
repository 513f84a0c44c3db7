#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

#include "core/dvb_pid.h"

struct svc_desc;

// The PID a descriptor refers to or comes with, and the device input it belongs to.
struct txdvb_pid_ref
{
    static constexpr int32_t no_input = -1;

    uint16_t pid = dvb_null_pid;
    int32_t input_index = no_input;
};

// Table contexts; the bit values key the admissibility sets of the registry.
enum txdvb_desc_context {
    txdvb_ctx_none = 0,
    txdvb_ctx_pmt_program = 1,
    txdvb_ctx_pmt_es = 2,
    txdvb_ctx_cat = 4,
    txdvb_ctx_nit = 8,
    txdvb_ctx_sdt = 16,
    txdvb_ctx_tot = 32,
};

// One DVB descriptor held as an object: tag, length and payload as they stand in a section, the
// PID reference, the table context it sits in and whether it belongs to the output side (1) or
// was read from a source stream (0). Each holder owns its own copy.
class txdvb_desc
{
public:
    static constexpr int max_payload = 255;

    virtual ~txdvb_desc() = default;

    // The CA descriptor puts its CA_system_id in; the base clears the set and answers false.
    virtual bool ca_system_ids(QSet<uint16_t>& ids) const;
    // The type's default payload; the base empties it.
    virtual void set_defaults();
    virtual bool is_native() const = 0;
    // Whether the SI trees show detail rows of the payload (the widget library makes them).
    virtual bool has_details() const = 0;
    // PIDs the payload refers to (usable ones) are added; the set is not cleared.
    virtual void add_pids(QSet<uint16_t>& pids) const;
    // The serialized form; a type may put a PID of its payload into the header when asked.
    virtual QByteArray serialize(bool payload_pid) const;
    // Whether the payload is a valid instance of the type's structure; the reason when not.
    virtual bool check(const uint8_t* data, int length, QString* error) const;

    uint8_t tag(bool* native = nullptr) const;
    uint8_t length() const { return m_bytes[1]; }
    int total_length() const { return length() + 2; }
    // Tag, length and payload, one after another.
    const uint8_t* raw_bytes() const { return m_bytes; }
    const uint8_t* payload() const { return length() ? m_bytes + 2 : nullptr; }
    QByteArray payload_bytes() const;

    int context() const { return m_context; }
    void set_context(int context) { m_context = context; }
    int output_flag() const { return m_output_flag; }
    void set_output_flag(int flag) { m_output_flag = flag; }
    txdvb_pid_ref pid_ref() const { return m_ref; }
    // A PID above the null PID becomes the null PID, a negative input index -1.
    void set_pid_ref(txdvb_pid_ref ref);
    bool is_ca() const;
    // The payload read as a CA_descriptor, whatever the tag; outputs untouched on false.
    bool parse_ca(uint16_t* ca_system_id, uint16_t* ca_pid, QByteArray* private_data) const;
    // The payload read as a service_descriptor when the object's own check passes (the tag is
    // not looked at); names as DVB-coded bytes. Outputs untouched on false.
    bool parse_service(uint8_t* service_type, QByteArray* service_name,
                       QByteArray* provider_name) const;
    // The same with both names decoded from DVB text.
    bool service_strings(uint8_t* service_type, QString* service_name,
                         QString* provider_name) const;

    // Stores a payload that passes check() (at most 255 bytes). A refused payload is stored
    // anyway when forced (cut to 255 bytes); otherwise the old one stays, or the defaults come
    // back when asked. Answers whether the check passed.
    bool set_payload(const uint8_t* data, int length, bool force = false,
                     bool defaults_on_failure = false);
    bool set_payload(const QByteArray& data, bool force = false, bool defaults_on_failure = false);
    bool validate(QString* error) const;
    bool is_valid() const { return validate(nullptr); }

    // Copies everything but the class.
    void assign(const txdvb_desc& other);
    // Two negative input indexes count as equal.
    bool equals(const txdvb_desc* other) const;

    // A new record of the service model; the caller frees it with svc_desc_free. Null when the
    // record cannot be made.
    svc_desc* to_si_record() const;

protected:
    // raw: tag, length byte and payload as in a section (2 to 257 bytes; anything else gives
    // tag 0 and length 0). A length byte promising more than was given is cut to what was given.
    txdvb_desc(const uint8_t* raw, int count, int context, int output_flag, txdvb_pid_ref ref);
    txdvb_desc(const txdvb_desc&) = default;
    txdvb_desc& operator=(const txdvb_desc&) = default;

    // Lets a registered class set its tag in its constructor.
    void set_tag(uint8_t tag) { m_bytes[0] = tag; }

private:
    uint8_t m_bytes[2 + max_payload] = {};
    txdvb_pid_ref m_ref;
    int32_t m_context = 0;
    int32_t m_output_flag = 1;
};

// Base of the classes of registered tags.
class txdvb_native_desc : public txdvb_desc
{
public:
    bool is_native() const override { return true; }
    bool has_details() const override { return false; }

protected:
    // No bytes yet: the derived constructor sets its tag and defaults.
    txdvb_native_desc();
};

// Any tag without a registered class, held as plain bytes.
class txdvb_common_desc : public txdvb_desc
{
public:
    txdvb_common_desc(const uint8_t* raw, int count, int context = txdvb_ctx_none,
                      int output_flag = 1, txdvb_pid_ref ref = {});
    bool is_native() const override { return false; }
    bool has_details() const override { return false; }
};

bool dvb_tag_is_ca(uint8_t tag);
// A CA_descriptor payload: CA_system_id, CA_PID (13 bits) and the private data; false when
// shorter than the four fixed bytes. Every output may be null.
bool dvb_ca_descriptor_parse(const uint8_t* payload, int length, uint16_t* ca_system_id,
                             uint16_t* ca_pid, QByteArray* private_data);
// True when both are CA descriptors whose PID or input differ.
bool txdvb_desc_ca_ref_changed(const txdvb_desc* before, const txdvb_desc* after);
// "PMT", "CAT", "NIT", "SDT", "TOT" or "unknown context" (plain text).
QString txdvb_desc_context_name(int context);

// From a record of the service model; null for a null record or one of another kind.
txdvb_desc* txdvb_desc_from_si_record(const svc_desc* record);

// The serialized form: pid (16 bits), input index (32 bits, two's complement), tag, length,
// payload, all big-endian; several simply follow one another.
constexpr int txdvb_desc_header_size = 8;
QByteArray txdvb_desc_serialize_header(uint16_t pid, int32_t input_index, uint8_t tag,
                                       uint8_t length);
// Reads one descriptor; null with *consumed 0 when the bytes are short or promise more than
// they hold.
txdvb_desc* txdvb_desc_deserialize(const uint8_t* data, int size, int* consumed);
// A new descriptor of the tag's class with everything of the given one.
txdvb_desc* txdvb_desc_clone(const txdvb_desc* desc);
