/*
 * Converts 16- and 32-bit unsigned integers to and from bytes by shifts, so the result does not
 * depend on the byte order of the host. The caller must provide 2 or 4 accessible bytes, as
 * nothing is checked here. The writers return the start of the field, not the byte after it.
 */
#pragma once

#include <cstdint>

// Integers in either byte order at any alignment; device payloads are big-endian, several file
// and image formats little-endian.

inline uint8_t* put_u32_be(void* buf, uint32_t v)
{
    // 0x12345678 is stored as 12 34 56 78; put_u32_le stores it as 78 56 34 12.
    auto* p = static_cast<uint8_t*>(buf);
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
    return p;
}

inline uint8_t* put_u16_be(void* buf, uint16_t v)
{
    auto* p = static_cast<uint8_t*>(buf);
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
    return p;
}

inline uint8_t* put_u32_le(void* buf, uint32_t v)
{
    auto* p = static_cast<uint8_t*>(buf);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
    return p;
}

inline uint8_t* put_u16_le(void* buf, uint16_t v)
{
    auto* p = static_cast<uint8_t*>(buf);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    return p;
}

inline uint32_t get_u32_be(const void* buf)
{
    const auto* p = static_cast<const uint8_t*>(buf);
    // Widened before the shift: a plain uint8_t becomes a signed int, and 0x80 << 24 does not fit
    // in one.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint16_t get_u16_be(const void* buf)
{
    const auto* p = static_cast<const uint8_t*>(buf);
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t get_u32_le(const void* buf)
{
    const auto* p = static_cast<const uint8_t*>(buf);
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

inline uint16_t get_u16_le(const void* buf)
{
    const auto* p = static_cast<const uint8_t*>(buf);
    return uint16_t(p[1] << 8 | p[0]);
}
