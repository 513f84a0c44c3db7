// The gzip member reader on arbitrary bytes (device replies and files reach it unchecked).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/gzip_mem.h"
#include "gzip_mend.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// Every other mutation is mended, so the refusals of a bad CRC or length stay explored too.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed & 1)
        FuzzGzip::fix_member(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char comment[GZIP_COMMENT_BUF_SIZE];
    size_t n = 0;
    uint8_t* out = gzip_decompress(data, size, &n, comment);
    if (strlen(comment) > GZIP_MAX_COMMENT)
        abort();
    if (out) {
        if (n < 1 || n > GZIP_MAX_ISIZE)
            abort();
        // what we unpack packs and unpacks again to the same bytes (small outputs: speed)
        if (n > 65536) {
            free(out);
            return 0;
        }
        size_t m = 0;
        uint8_t* packed = gzip_compress(out, n, &m);
        if (!packed)
            abort();
        size_t n2 = 0;
        uint8_t* again = gzip_decompress(packed, m, &n2);
        if (!again || n2 != n || memcmp(again, out, n) != 0)
            abort();
        free(again);
        free(packed);
        free(out);
    } else if (n != 0) {
        abort();
    }
    return 0;
}
