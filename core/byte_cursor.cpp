#include "core/byte_cursor.h"

#include <cstring>

namespace {

size_t length_bytes(unsigned bits) { return (bits + 7) / 8; }

bool valid_length_bits(unsigned bits) { return bits == 8 || bits == 12 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

uint32_t ByteReader::get_bits(unsigned n)
{
    if (n == 0 || n > 32 || uint64_t(m_end - m_p) * 8 - m_bit < n) {
        fail();
        return 0;
    }
    uint32_t v = 0;
    while (n > 0) {
        const unsigned avail = 8u - m_bit;
        const unsigned take = n < avail ? n : avail;
        const uint32_t bits = uint32_t(*m_p >> (avail - take)) & ((1u << take) - 1);
        v = v << take | bits;
        n -= take;
        m_bit = uint8_t(m_bit + take);
        if (m_bit == 8) {
            m_bit = 0;
            ++m_p;
        }
    }
    return v;
}

bool ByteReader::skip_bits(unsigned n)
{
    if (m_failed || uint64_t(m_end - m_p) * 8 - m_bit < n) {
        fail();
        return false;
    }
    const size_t bit = size_t(m_bit) + n;
    m_p += bit / 8;
    m_bit = uint8_t(bit % 8);
    return true;
}

bool ByteWriter::put_bits(uint32_t v, unsigned n)
{
    if (n == 0 || n > 32 || uint64_t(m_end - m_p) * 8 - m_bit < n) {
        fail();
        return false;
    }
    while (n > 0) {
        const unsigned avail = 8u - m_bit;
        const unsigned take = n < avail ? n : avail;
        n -= take;
        const uint8_t bits = uint8_t((v >> n) & ((1u << take) - 1));
        if (m_bit == 0)
            *m_p = 0;
        *m_p = uint8_t(*m_p | bits << (avail - take));
        m_bit = uint8_t(m_bit + take);
        if (m_bit == 8) {
            m_bit = 0;
            ++m_p;
        }
    }
    return true;
}

bool ByteWriter::put_bytes(const void* data, size_t n)
{
    if (n == 0)
        return ok() && m_bit == 0;
    uint8_t* p = data ? take(n) : nullptr;
    if (!p) {
        fail();
        return false;
    }
    std::memcpy(p, data, n);
    return true;
}

ByteWriter::Length ByteWriter::open_length(unsigned bits, uint32_t high)
{
    if (!valid_length_bits(bits)) {
        fail();
        return {};
    }
    const size_t at = position();
    const size_t size = length_bytes(bits);
    uint8_t* p = take(size);
    if (!p)
        return {};
    // The high bits first, the length itself zero until the field is closed.
    const uint64_t field = uint64_t(high) << bits;
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t(field >> (8 * (size - 1 - i)));
    return {at, uint8_t(bits)};
}

bool ByteWriter::close_length(const Length& field, size_t extra)
{
    if (m_failed || !valid_length_bits(field.bits))
        return false;
    const size_t size = length_bytes(field.bits);
    const size_t end = field.at + size;
    if (end > position()) {
        fail();
        return false;
    }
    const uint64_t n = uint64_t(position() - end) + extra;
    const uint64_t mask = (uint64_t(1) << field.bits) - 1;
    if (n > mask) {
        fail();
        return false;
    }
    uint8_t* p = m_begin + field.at;
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | p[i];
    value = (value & ~mask) | n;
    for (size_t i = 0; i < size; ++i)
        p[i] = uint8_t(value >> (8 * (size - 1 - i)));
    return true;
}
