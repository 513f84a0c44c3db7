#pragma once

// Mends a mutated gzip member so that a reader gets past its checks: the targets that feed gzip
// members share it.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/gzip_mem.h"

namespace FuzzGzip {

// Length of the member header (flags, extra field, name, comment, header CRC), or 0.
inline size_t header_length(const uint8_t* d, size_t n)
{
    if (n < 10 || d[0] != 0x1F || d[1] != 0x8B || d[2] != 8)
        return 0;
    const uint8_t flags = d[3];
    size_t p = 10;
    if (flags & 4) {
        if (p + 2 > n)
            return 0;
        p += 2 + size_t(d[p] | d[p + 1] << 8);
    }
    for (const uint8_t text : {uint8_t(8), uint8_t(16)}) {
        if (!(flags & text))
            continue;
        while (p < n && d[p])
            ++p;
        ++p;
    }
    if (flags & 2)
        p += 2;
    return p <= n ? p : 0;
}

// A mutated member rarely keeps a valid CRC and length, so the reader would refuse nearly
// every input before inflating it: where the deflate data still inflates, make the header CRC
// and the trailer match it again, so the mutations explore inflate and the header scan.
inline void fix_member(uint8_t* d, size_t n)
{
    const size_t head = header_length(d, n);
    if (!head || head + 8 > n)
        return;
    if (d[3] & 2) {
        const uLong crc = crc32(0, d, uInt(head - 2));
        d[head - 2] = uint8_t(crc);
        d[head - 1] = uint8_t(crc >> 8);
    }
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK)
        return;
    std::vector<uint8_t> out(65536);
    z.next_in = d + head;
    z.avail_in = uInt(n - head - 8);
    uLong crc = crc32(0, nullptr, 0);
    uint32_t total = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = out.size() - z.avail_out;
        crc = crc32(crc, out.data(), uInt(got));
        total += uint32_t(got);
        if (total > GZIP_MAX_ISIZE || (got == 0 && rc == Z_OK))
            break;
    }
    const size_t end = head + size_t(z.total_in);
    inflateEnd(&z);
    if (rc != Z_STREAM_END || end + 8 > n)
        return;
    // Right behind the deflate data, and as the last 8 bytes when something follows it.
    const uint32_t words[2] = {uint32_t(crc), total};
    for (const size_t at : {end, n - 8})
        for (int w = 0; w < 2; ++w)
            for (int b = 0; b < 4; ++b)
                d[at + 4 * w + b] = uint8_t(words[w] >> (8 * b));
}

}  // namespace FuzzGzip
