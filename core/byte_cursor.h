#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_order.h"

// Bounded cursors over bytes in memory: big-endian fields of 8 to 32 bits, bit fields (most
// significant bit first) and raw bytes. A read or write that does not fit does nothing, gives 0
// and puts the cursor in its error state, which every later call keeps; a parser reads a whole
// record and tests ok() once. Whole-byte calls between bit fields fail too.

namespace byte_cursor_impl {

// What both cursors keep: the bounds, the next byte, the bits of it already used and the error
// state.
template <typename Byte>
class cursor
{
public:
    bool ok() const { return !m_failed; }
    // Marks the cursor failed, as a short read or write would (for a value that is refused).
    void fail()
    {
        m_failed = true;
        m_end = m_p;
        m_bit = 0;
    }
    // Bytes from the start to the next free byte (a byte begun by bit fields counts as used).
    size_t position() const { return size_t(m_p - m_begin) + (m_bit ? 1 : 0); }
    // Whole bytes left; none after a failure.
    size_t remaining() const { return size_t(m_end - m_p) - (m_bit ? 1 : 0); }
    bool at_end() const { return m_p == m_end; }
    // The next byte, for code of its own that reports how far it went (then a skip or a put).
    Byte* here() const { return m_p; }

protected:
    cursor() = default;
    cursor(Byte* data, size_t size) : m_begin(data), m_p(data), m_end(data ? data + size : data) {}

    // The next n whole bytes, passed over; null (and failed) when they do not fit.
    Byte* take(size_t n)
    {
        if (n > size_t(m_end - m_p) || m_bit != 0 || m_failed) {
            fail();
            return nullptr;
        }
        Byte* p = m_p;
        m_p += n;
        return p;
    }
    // The bit position, counted from *m_p, after n (1 to 32) more bits; 0 (and failed) when
    // they do not fit.
    size_t bits_end(unsigned n)
    {
        const size_t end = size_t(m_bit) + n;
        if (n == 0 || n > 32 || end > 8 * size_t(m_end - m_p) || m_failed) {
            fail();
            return 0;
        }
        return end;
    }
    void pass_bits(size_t end)
    {
        m_p += end / 8;
        m_bit = uint8_t(end % 8);
    }

    Byte* m_begin = nullptr;
    Byte* m_p = nullptr;
    Byte* m_end = nullptr;
    uint8_t m_bit = 0;
    bool m_failed = false;
};

}  // namespace byte_cursor_impl

class ByteReader : public byte_cursor_impl::cursor<const uint8_t>
{
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size) : cursor(static_cast<const uint8_t*>(data), size) {}

    bool has(size_t n) const { return m_bit == 0 && n <= size_t(m_end - m_p); }

    uint8_t get_u8()
    {
        const uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    uint16_t get_u16()
    {
        const uint8_t* p = take(2);
        return p ? get_u16_be(p) : 0;
    }
    uint32_t get_u24()
    {
        const uint8_t* p = take(3);
        return p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0;
    }
    uint32_t get_u32()
    {
        const uint8_t* p = take(4);
        return p ? get_u32_be(p) : 0;
    }
    // Little-endian fields, for the few records that carry them.
    uint16_t get_u16_le()
    {
        const uint8_t* p = take(2);
        return p ? ::get_u16_le(p) : 0;
    }
    uint32_t get_u32_le()
    {
        const uint8_t* p = take(4);
        return p ? ::get_u32_le(p) : 0;
    }
    // 1 to 32 bits.
    uint32_t get_bits(unsigned n)
    {
        const size_t end = bits_end(n);
        if (!end)
            return 0;
        const size_t bytes = (end + 7) / 8;
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i)
            v = v << 8 | m_p[i];
        pass_bits(end);
        return uint32_t(v >> (8 * bytes - end) & ((uint64_t(1) << n) - 1));
    }
    bool skip_bits(unsigned n)
    {
        const size_t end = size_t(m_bit) + n;
        if (m_failed || end > 8 * size_t(m_end - m_p)) {
            fail();
            return false;
        }
        pass_bits(end);
        return true;
    }
    bool skip(size_t n) { return take(n) != nullptr; }
    // The next n bytes, passed over; null (and failed) when fewer remain.
    const uint8_t* get_bytes(size_t n) { return take(n); }

    // A reader over the next n bytes, which this one passes over. When fewer remain, both fail.
    ByteReader sub(size_t n)
    {
        const uint8_t* p = take(n);
        return p ? ByteReader(p, n) : failed_reader();
    }
    // The same for the length in the next `bits` bits (which must end on a byte boundary):
    // a 12-bit loop length behind four other bits is skip_bits(4), then sub_prefixed(12).
    ByteReader sub_prefixed(unsigned bits)
    {
        const uint32_t n = get_bits(bits);
        return ok() ? sub(n) : failed_reader();
    }

private:
    static ByteReader failed_reader()
    {
        ByteReader r;
        r.m_failed = true;
        return r;
    }
};

class ByteWriter : public byte_cursor_impl::cursor<uint8_t>
{
public:
    // A length field opened by open_length.
    struct Length
    {
        size_t at = 0;
        uint8_t bits = 0;
        uint8_t size = 0;  // bytes of the field; 0 for one that was not opened
        uint32_t high = 0;
    };

    ByteWriter() = default;
    ByteWriter(void* data, size_t size) : cursor(static_cast<uint8_t*>(data), size) {}

    // The first byte of the buffer.
    uint8_t* begin() const { return m_begin; }

    bool put_u8(uint32_t v)
    {
        uint8_t* p = take(1);
        if (p)
            p[0] = uint8_t(v);
        return p;
    }
    bool put_u16(uint32_t v)
    {
        uint8_t* p = take(2);
        if (p)
            put_u16_be(p, uint16_t(v));
        return p;
    }
    bool put_u24(uint32_t v)
    {
        uint8_t* p = take(3);
        if (p) {
            p[0] = uint8_t(v >> 16);
            p[1] = uint8_t(v >> 8);
            p[2] = uint8_t(v);
        }
        return p;
    }
    bool put_u32(uint32_t v)
    {
        uint8_t* p = take(4);
        if (p)
            put_u32_be(p, v);
        return p;
    }
    bool put_u16_le(uint32_t v)
    {
        uint8_t* p = take(2);
        if (p)
            ::put_u16_le(p, uint16_t(v));
        return p;
    }
    bool put_u32_le(uint32_t v)
    {
        uint8_t* p = take(4);
        if (p)
            ::put_u32_le(p, v);
        return p;
    }
    // The low n (1 to 32) bits of v.
    bool put_bits(uint32_t v, unsigned n)
    {
        const size_t end = bits_end(n);
        if (!end)
            return false;
        const size_t bytes = (end + 7) / 8;
        uint64_t field = (uint64_t(v) & ((uint64_t(1) << n) - 1)) << (8 * bytes - end);
        // The bits already written into the first byte stay.
        field |= uint64_t(m_p[0] & (0xFF00u >> m_bit)) << (8 * (bytes - 1));
        for (size_t i = 0; i < bytes; ++i)
            m_p[i] = uint8_t(field >> (8 * (bytes - 1 - i)));
        pass_bits(end);
        return true;
    }
    bool put_bytes(const void* data, size_t n);
    // n zero bytes (reserved room of a record).
    bool put_zeros(size_t n);

    // A length of `bits` bits (8, 12, 16, 24 or 32) in whole bytes of its own, `high` in the
    // bits above it; its value is set by close_length.
    Length open_length(unsigned bits, uint32_t high = 0)
    {
        const uint8_t size = bits == 8 || bits == 12 || bits == 16 || bits == 24 || bits == 32
                                 ? uint8_t((bits + 7) / 8)
                                 : 0;
        const size_t at = position();
        if (size == 0 || !take(size)) {
            fail();
            return {};
        }
        const Length field{at, uint8_t(bits), size, uint32_t(high & ((1u << (8 * size - bits)) - 1))};
        store(field, 0);
        return field;
    }
    // Sets the field to the bytes written after it, plus `extra` still to come (a section's
    // CRC); fails when that does not fit in the field.
    bool close_length(const Length& field, size_t extra = 0)
    {
        const size_t end = field.at + field.size;
        const uint64_t n = uint64_t(position() - end) + extra;
        if (m_failed || field.size == 0 || end > position() || n >> field.bits) {
            fail();
            return false;
        }
        store(field, n);
        return true;
    }

private:
    void store(const Length& field, uint64_t n)
    {
        const uint64_t v = uint64_t(field.high) << field.bits | n;
        uint8_t* p = m_begin + field.at;
        if (field.size == 2) {  // the loop lengths of the tables
            put_u16_be(p, uint16_t(v));
            return;
        }
        for (size_t i = 0; i < field.size; ++i)
            p[i] = uint8_t(v >> (8 * (field.size - 1 - i)));
    }
};
