#include "core/crc32.h"

#include <QByteArray>
#include <array>

namespace {

constexpr uint32_t kPoly = 0x04C11DB7u;

// tables[0] is the classic byte table; tables[k] advances a byte by k further zero bytes, so
// the loop can take eight bytes per step (same result as the byte-by-byte form).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables make_tables()
{
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80000000u) ? (c << 1) ^ kPoly : c << 1;
        t[0][i] = c;
    }
    for (size_t k = 1; k < t.size(); ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    return t;
}

constexpr CrcTables kTables = make_tables();

static_assert(kTables[0][1] == kPoly);

uint32_t crc_loop(const uint8_t* p, size_t len, uint32_t crc)
{
    if (!p)
        return crc;
    while (len >= 8) {
        const uint32_t x = crc ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16
                                  | uint32_t(p[2]) << 8 | p[3]);
        crc = kTables[7][x >> 24] ^ kTables[6][(x >> 16) & 0xFF] ^ kTables[5][(x >> 8) & 0xFF]
              ^ kTables[4][x & 0xFF] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]]
              ^ kTables[0][p[7]];
        p += 8;
        len -= 8;
    }
    while (len--)
        crc = (crc << 8) ^ kTables[0][((crc >> 24) ^ *p++) & 0xFF];
    return crc;
}

}  // namespace

uint32_t crc32_mpeg2(const void* buf, size_t len, uint32_t start)
{
    return crc_loop(static_cast<const uint8_t*>(buf), len, start);
}

uint32_t crc32_mpeg2_calc(const void* buf, size_t len, uint32_t start)
{
    return crc_loop(static_cast<const uint8_t*>(buf), len, start);
}

uint32_t crc32_mpeg2_qbytes(const QByteArray& data, uint32_t start)
{
    return crc_loop(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()),
                    start);
}

uint32_t crc32_mpeg2_buf(const void* buf, size_t len)
{
    return crc_loop(static_cast<const uint8_t*>(buf), len, CRC32_MPEG2_INIT);
}

uint32_t crc32_mpeg2_of(const QByteArray& data)
{
    return crc32_mpeg2_qbytes(data, CRC32_MPEG2_INIT);
}
