#pragma once

#include <QString>

#include <cstdint>

class QRecursiveMutex;
struct tree_node;

// The bases (10 or 16) in which DVB numbers are shown, by kind, and the last codes chosen in
// the choice lists. The application settings own the one in use and guard it with their lock.
struct xdvb_io_params
{
    int32_t pid_io_format = 16;
    int32_t prg_num_io_format = 16;
    int32_t service_type_io_format = 16;
    int32_t stream_type_io_format = 16;
    int32_t desc_type_io_format = 16;
    int32_t ca_id_format = 16;
    int32_t common_dvb_io_format = 16;
    // Packed ISO 639-2 code, first letter highest; 0 = none.
    int32_t last_lang_code = 0;
    // -1 = none.
    int32_t last_desc_type = -1;
    // Packed ISO 3166 code; 0 = none.
    int32_t last_country_code = 0;

    static constexpr const char* node_name = "xdvb_io_params";

    xdvb_io_params() = default;
    xdvb_io_params(const xdvb_io_params& other) = default;
    // Copies the seven formats only; the codes stay.
    xdvb_io_params& operator=(const xdvb_io_params& other);
    // Compares the seven formats only.
    bool operator==(const xdvb_io_params& other) const;
    bool operator!=(const xdvb_io_params& other) const { return !(*this == other); }

    // Everything back to the defaults, codes included.
    void reset();

    // A new node "xdvb_io_params"; the caller owns it. None when it cannot be made.
    tree_node* to_node() const;
    // A null node or one of another name leaves the record unchanged.
    void from_node(const tree_node* node);
};

// The record the formatters read and the lock they take around each read. The application
// settings bind their own at construction and unbind at destruction; unbound, a process-wide
// default record and lock are used.
void xdvb_io_params_bind(xdvb_io_params* params, QRecursiveMutex* lock);
xdvb_io_params* xdvb_io_params_bound();
QRecursiveMutex* xdvb_io_params_lock();

int xdvb_pid_format();
int xdvb_prg_num_format();
int xdvb_ca_id_format();
int xdvb_common_format();

// Decimal, or "0x" and upper-case hexadecimal digits of the value's width; "?" for a base that
// is neither.
QString xdvb_format_u16(uint16_t value, int base);
QString xdvb_format_pid(uint16_t pid);
QString xdvb_format_prg_num(uint16_t pn);
QString xdvb_format_ca_id(uint16_t ca_id);
QString xdvb_format_service_type(uint8_t type);
QString xdvb_format_stream_type(uint8_t type);
QString xdvb_format_desc_tag(uint8_t tag);
QString xdvb_format_common_u8(uint8_t value);
QString xdvb_format_common_u16(uint16_t value);
QString xdvb_format_common_u32(int32_t value);

// "№ " and the programme number in its display format.
QString xdvb_prg_num_caption(uint16_t pn);

// 32..dvb_highest_pid: neither a reserved PID nor the null PID.
bool dvb_pid_is_assignable(uint32_t pid);
// The version when below 32, else 0.
uint8_t dvb_version_valid(uint32_t version);
// The next version, wrapping after 31.
uint8_t dvb_version_next(uint32_t version);
