/*
 * Keeps a record of number bases and last chosen codes, saves and loads it as a tree node, and
 * formats numbers in the bases it holds. Two tables pair the saved keys with their fields, and
 * saving and loading run over both. The formatting functions take their base from the bound
 * record, or from a built-in one while none is bound, and hold the lock only while reading that
 * one field.
 */
#include "core/xdvb_io_params.h"

#include <QCoreApplication>
#include <QRecursiveMutex>

#include <atomic>

#include "core/dvb_pid.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace {

struct format_key
{
    const char* key;
    int32_t xdvb_io_params::*field;
};
// Copying and comparing run over this table too, so a base left out here would be neither saved,
// loaded, copied nor compared.
const format_key kFormats[] = {
    {"pid_io_format", &xdvb_io_params::pid_io_format},
    {"prg_num_io_format", &xdvb_io_params::prg_num_io_format},
    {"service_type_io_format", &xdvb_io_params::service_type_io_format},
    {"stream_type_io_format", &xdvb_io_params::stream_type_io_format},
    {"desc_type_io_format", &xdvb_io_params::desc_type_io_format},
    {"ca_id_format", &xdvb_io_params::ca_id_format},
    {"common_dvb_io_format", &xdvb_io_params::common_dvb_io_format},
};

// The last codes chosen, read back only up to their largest value. The node order puts the
// country before the descriptor tag.
struct code_key
{
    const char* key;
    int32_t xdvb_io_params::*field;
    uint32_t largest;
    int32_t otherwise;
};
// A descriptor tag of -1 is saved as 0xFFFFFFFF; any value above 255 loads as -1.
const code_key kCodes[] = {
    {"last_lang_code", &xdvb_io_params::last_lang_code, 0xFFFFFF, 0},
    {"last_country_code", &xdvb_io_params::last_country_code, 0xFFFFFF, 0},
    {"last_desc_type", &xdvb_io_params::last_desc_type, 255, -1},
};

xdvb_io_params& default_params()
{
    static xdvb_io_params params;
    return params;
}

QRecursiveMutex& default_lock()
{
    static QRecursiveMutex lock;
    return lock;
}

std::atomic<xdvb_io_params*> g_params{nullptr};
std::atomic<QRecursiveMutex*> g_lock{nullptr};

// One field of the bound record, read under its lock.
int read_format(int32_t xdvb_io_params::*field)
{
    // Kept in a local, so that the lock taken is also the one released if another is bound in
    // between.
    QRecursiveMutex* lock = xdvb_io_params_lock();
    lock->lock();
    const int v = xdvb_io_params_bound()->*field;
    lock->unlock();
    return v;
}

// 10 for a value of 10, else 16.
int32_t base_of(const tree_node* node)
{
    return tree_node_int(node) == 10 ? 10 : 16;
}

// "0x" and at least `width` upper-case digits. Written out by hand: row captions format
// thousands of PIDs at a time.
QString format(uint32_t value, int base, int width)
{
    if (base == 10)
        return QString::number(value);
    if (base != 16)
        return QStringLiteral("?");
    // Eight digits hold any 32-bit value. They are collected lowest first and copied out
    // backwards: 0x64 at width 4 is stored as 4, 6, 0, 0 and comes out as 0x0064.
    char16_t digits[8];
    int n = 0;
    // Runs at least once, so that zero still gets a digit.
    do {
        digits[n++] = u"0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    while (n < width && n < 8)
        digits[n++] = u'0';
    // Left uninitialized because the prefix and the n digits below fill every character.
    QString text(2 + n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    *out++ = u'0';
    *out++ = u'x';
    while (n > 0)
        *out++ = digits[--n];
    return text;
}

}  // namespace

// Copies the bases only; the last chosen codes of the target stay as they were.
xdvb_io_params& xdvb_io_params::operator=(const xdvb_io_params& other)
{
    for (const format_key& f : kFormats)
        this->*f.field = other.*f.field;
    return *this;
}

// Records that differ only in their last chosen codes count as equal.
bool xdvb_io_params::operator==(const xdvb_io_params& other) const
{
    for (const format_key& f : kFormats)
        if (this->*f.field != other.*f.field)
            return false;
    return true;
}

void xdvb_io_params::reset()
{
    const xdvb_io_params defaults;
    *this = defaults;
    // The assignment above leaves the codes out, so they are reset one by one.
    last_lang_code = defaults.last_lang_code;
    last_desc_type = defaults.last_desc_type;
    last_country_code = defaults.last_country_code;
}

tree_node* xdvb_io_params::to_node() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    for (const format_key& f : kFormats)
        out.add_int(f.key, this->*f.field);
    for (const code_key& c : kCodes)
        out.add_hex(c.key, static_cast<uint32_t>(this->*c.field));
    return out.finish();
}

// A node of another name changes nothing, and a field whose key is absent keeps its value. If a
// key occurs twice, the later child wins.
void xdvb_io_params::from_node(const tree_node* node)
{
    if (!tree_node_is(node, node_name))
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        for (const format_key& f : kFormats)
            if (tree_node_is(c, f.key))
                this->*f.field = base_of(c);
        for (const code_key& k : kCodes) {
            if (tree_node_is(c, k.key)) {
                // The limit is checked unsigned, so a negative number counts as too large as well.
                // A language code of 0x1000000 becomes 0, a descriptor tag of 256 becomes -1.
                const uint32_t v = uint32_t(tree_node_dec_or_hex(c));
                this->*k.field = v > k.largest ? k.otherwise : int32_t(v);
            }
        }
    }
}

// Stores the bare pointers without taking ownership, so both objects must outlive their use here.
// Null for either brings back its built-in default.
void xdvb_io_params_bind(xdvb_io_params* params, QRecursiveMutex* lock)
{
    g_params.store(params);
    g_lock.store(lock);
}

xdvb_io_params* xdvb_io_params_bound()
{
    xdvb_io_params* p = g_params.load();
    return p ? p : &default_params();
}

QRecursiveMutex* xdvb_io_params_lock()
{
    QRecursiveMutex* l = g_lock.load();
    return l ? l : &default_lock();
}

int xdvb_pid_format()
{
    return read_format(&xdvb_io_params::pid_io_format);
}

int xdvb_prg_num_format()
{
    return read_format(&xdvb_io_params::prg_num_io_format);
}

int xdvb_ca_id_format()
{
    return read_format(&xdvb_io_params::ca_id_format);
}

int xdvb_common_format()
{
    return read_format(&xdvb_io_params::common_dvb_io_format);
}

// Takes the base from the caller, so a loop over many values can fetch it once instead of locking
// for each.
QString xdvb_format_u16(uint16_t value, int base)
{
    return format(value, base, 4);
}

QString xdvb_format_pid(uint16_t pid)
{
    return xdvb_format_u16(pid, xdvb_pid_format());
}

QString xdvb_format_prg_num(uint16_t pn)
{
    return xdvb_format_u16(pn, xdvb_prg_num_format());
}

QString xdvb_format_ca_id(uint16_t ca_id)
{
    return xdvb_format_u16(ca_id, xdvb_ca_id_format());
}

// Two hex digits cover a byte: type 1 shows as 0x01, or as plain 1 in decimal.
QString xdvb_format_service_type(uint8_t type)
{
    return format(type, read_format(&xdvb_io_params::service_type_io_format), 2);
}

QString xdvb_format_stream_type(uint8_t type)
{
    return format(type, read_format(&xdvb_io_params::stream_type_io_format), 2);
}

QString xdvb_format_desc_tag(uint8_t tag)
{
    return format(tag, read_format(&xdvb_io_params::desc_type_io_format), 2);
}

QString xdvb_format_common_u8(uint8_t value)
{
    return format(value, xdvb_common_format(), 2);
}

QString xdvb_format_common_u16(uint16_t value)
{
    return format(value, xdvb_common_format(), 4);
}

QString xdvb_format_common_u32(int32_t value)
{
    const int base = xdvb_common_format();
    // Decimal keeps the sign, while hex shows the bit pattern: -1 gives -1 or 0xFFFFFFFF.
    if (base == 10)
        return QString::number(value);
    return format(uint32_t(value), base, 8);
}

QString xdvb_prg_num_caption(uint16_t pn)
{
    // The numero sign is no English: the catalogues give each language its own.
    return QStringLiteral("%1 %2").arg(QCoreApplication::translate("xdvb_io_params", "№"),
                                      xdvb_format_prg_num(pn));
}

bool dvb_pid_is_assignable(uint32_t pid)
{
    const uint16_t p = uint16_t(pid);
    return !dvb_pid_is_reserved(p) && p <= dvb_highest_pid;
}

uint8_t dvb_version_valid(uint32_t version)
{
    const uint8_t v = uint8_t(version);
    return v < 32 ? v : 0;
}

// Counts within 0 to 31 and wraps: 30 gives 31, and 31 gives 0.
uint8_t dvb_version_next(uint32_t version)
{
    const uint8_t v = uint8_t(version);
    return v < 31 ? uint8_t(v + 1) : 0;
}
