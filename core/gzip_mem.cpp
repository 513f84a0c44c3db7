#include "core/gzip_mem.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <libdeflate.h>
#include <zlib.h>

#include "core/byte_order.h"

namespace {

constexpr uint8_t kId1 = 0x1F;
constexpr uint8_t kId2 = 0x8B;
constexpr uint8_t kCmDeflate = 8;
constexpr uint8_t kXflMaxCompression = 2;
constexpr uint8_t kXflFastest = 4;

constexpr uint8_t kFlagHcrc = 0x02;
constexpr uint8_t kFlagExtra = 0x04;
constexpr uint8_t kFlagName = 0x08;
constexpr uint8_t kFlagComment = 0x10;

constexpr size_t kHeaderSize = 10;
constexpr size_t kTrailerSize = 8;

// Finds the NUL of a zero-terminated header field in [p, end) of at most `max` characters;
// returns the position after it, or nullptr when the field is too long or runs off the header.
const uint8_t* skip_zstring(const uint8_t* p, const uint8_t* end, size_t max)
{
    const size_t room = size_t(end - p);
    const size_t scan = room < max + 1 ? room : max + 1;
    const void* nul = memchr(p, 0, scan);
    return nul ? static_cast<const uint8_t*>(nul) + 1 : nullptr;
}


// One per thread, kept: making one costs more than unpacking a small member.
libdeflate_decompressor* decompressor()
{
    thread_local const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        d(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    return d.get();
}

// One per thread and level, kept: making one costs about as much as packing a small text.
struct Compressors
{
    libdeflate_compressor* by_level[GZIP_LEVEL_BEST] = {};
    ~Compressors()
    {
        for (libdeflate_compressor* c : by_level)
            if (c)
                libdeflate_free_compressor(c);
    }
};

libdeflate_compressor* compressor(int level)
{
    thread_local Compressors kept;
    libdeflate_compressor*& c = kept.by_level[level - 1];
    if (!c)
        c = libdeflate_alloc_compressor(level);
    return c;
}

// The raw deflate stream of the data at a level below the best into [out, out + room); its
// length, 0 when it does not fit or no compressor was made.
size_t deflate_fast(const void* data, size_t len, int level, uint8_t* out, size_t room)
{
    libdeflate_compressor* c = compressor(level);
    return c ? libdeflate_deflate_compress(c, data, len, out, room) : 0;
}

// The same by zlib at its best level.
size_t deflate_best(const void* data, size_t len, uint8_t* out, size_t room)
{
    z_stream zs{};
    if (deflateInit2(&zs, GZIP_LEVEL_BEST, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    zs.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs.avail_in = uInt(len);
    zs.next_out = out;
    zs.avail_out = uInt(room);
    const int rc = deflate(&zs, Z_FINISH);
    const size_t stream_len = zs.total_out;
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? stream_len : 0;
}

}  // namespace

// libdeflate's CRC-32 folds with carry-less multiplication where the CPU has it; zlib's table
// CRC ran several times slower, a good part of a settings load.
uint32_t gzip_crc32(uint32_t crc, const void* data, size_t len)
{
    return libdeflate_crc32(crc, data, len);
}

bool gzip_has_member_header(const void* member, size_t len)
{
    if (!member || len < kHeaderSize + kTrailerSize)
        return false;
    const auto* p = static_cast<const uint8_t*>(member);
    return p[0] == kId1 && p[1] == kId2 && p[2] == kCmDeflate && (p[3] & 0xE0) == 0;
}

uint8_t* gzip_compress(const void* data, size_t len, size_t* out_len, int level)
{
    if (out_len)
        *out_len = 0;
    if (!out_len || !len || !data || len > UINT_MAX || level < GZIP_LEVEL_FASTEST || level > GZIP_LEVEL_BEST)
        return nullptr;

    // Worst case of either packer for incompressible data, plus header and trailer.
    size_t cap = len + (len >> 12) + (len >> 14) + 11;
    const size_t bound = level == GZIP_LEVEL_BEST ? compressBound(uLong(len))
                                                  : libdeflate_deflate_compress_bound(nullptr, len);
    if (bound > cap)
        cap = bound;
    cap += kHeaderSize + kTrailerSize;

    auto* buf = static_cast<uint8_t*>(malloc(cap));
    if (!buf)
        return nullptr;
    const uint8_t xfl = level >= 8 ? kXflMaxCompression : level == GZIP_LEVEL_FASTEST ? kXflFastest : 0;
    const uint8_t header[kHeaderSize] = {kId1, kId2, kCmDeflate, 0, 0, 0, 0, 0, xfl, 0};
    memcpy(buf, header, kHeaderSize);

    uint8_t* body = buf + kHeaderSize;
    const size_t room = cap - kHeaderSize - kTrailerSize;
    const size_t stream_len = level == GZIP_LEVEL_BEST ? deflate_best(data, len, body, room)
                                                       : deflate_fast(data, len, level, body, room);
    if (stream_len == 0) {
        free(buf);
        return nullptr;
    }

    uint8_t* trailer = body + stream_len;
    put_u32_le(trailer, gzip_crc32(0, data, len));
    put_u32_le(trailer + 4, uint32_t(len));

    const size_t total = kHeaderSize + stream_len + kTrailerSize;
    if (void* shrunk = realloc(buf, total))
        buf = static_cast<uint8_t*>(shrunk);
    *out_len = total;
    return buf;
}

uint8_t* gzip_decompress(const void* member, size_t len, size_t* out_len, char* comment)
{
    if (comment)
        comment[0] = '\0';
    if (out_len)
        *out_len = 0;
    if (!member || !out_len || len <= kHeaderSize + kTrailerSize)
        return nullptr;

    const auto* m = static_cast<const uint8_t*>(member);
    const uint32_t isize = get_u32_le(m + len - 4);
    if (isize < 1 || isize > GZIP_MAX_ISIZE)
        return nullptr;
    if (m[0] != kId1 || m[1] != kId2 || m[2] != kCmDeflate)
        return nullptr;

    // The optional fields must end before the trailer; every step is bounded by that.
    const uint8_t flags = m[3];
    const uint8_t* p = m + kHeaderSize;
    const uint8_t* const data_end = m + len - kTrailerSize;
    if (flags & kFlagExtra) {
        if (data_end - p < 2)
            return nullptr;
        const size_t xlen = get_u16_le(p);
        if (xlen > GZIP_MAX_XLEN || size_t(data_end - p) - 2 < xlen)
            return nullptr;
        p += 2 + xlen;
    }
    if (flags & kFlagName) {
        p = skip_zstring(p, data_end, GZIP_MAX_NAME);
        if (!p)
            return nullptr;
    }
    const uint8_t* comment_start = nullptr;
    size_t comment_len = 0;
    if (flags & kFlagComment) {
        comment_start = p;
        p = skip_zstring(p, data_end, GZIP_MAX_COMMENT);
        if (!p)
            return nullptr;
        comment_len = size_t(p - comment_start);  // with its NUL, at most 2049
    }
    if (flags & kFlagHcrc) {
        if (data_end - p < 2)
            return nullptr;
        p += 2;
    }
    if (data_end - p <= 0)
        return nullptr;
    const size_t in_len = size_t(data_end - p);

    auto* out = static_cast<uint8_t*>(malloc(isize));
    if (!out)
        return nullptr;
    // libdeflate's decompressor takes the whole stream at once and runs up to twice as fast as
    // zlib's inflate, most of the unpacking of a settings load. The output buffer is ISIZE
    // bytes, so a stream that inflates further fails instead of growing anything.
    libdeflate_decompressor* d = decompressor();
    if (!d) {
        free(out);
        return nullptr;
    }
    size_t produced = 0;
    const libdeflate_result rc = libdeflate_deflate_decompress(d, p, in_len, out, isize, &produced);
    if (rc != LIBDEFLATE_SUCCESS || produced != isize
        || gzip_crc32(0, out, isize) != get_u32_le(data_end)) {
        free(out);
        return nullptr;
    }

    if (comment && comment_start)
        memcpy(comment, comment_start, comment_len);
    *out_len = isize;
    return out;
}
