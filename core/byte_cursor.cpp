#include "core/byte_cursor.h"

#include <cstring>

// Out of line: inlined, the copy of a short descriptor became a slow string move.
bool ByteWriter::put_bytes(const void* data, size_t n)
{
    uint8_t* p = data || n == 0 ? take(n) : nullptr;
    if (!p) {
        fail();
        return false;
    }
    if (n)
        std::memcpy(p, data, n);
    return true;
}

bool ByteWriter::put_zeros(size_t n)
{
    uint8_t* p = take(n);
    if (p && n)
        std::memset(p, 0, n);
    return p != nullptr;
}
