#include "core/crc32.h"

#include <QByteArray>
#include <isa-l/crc.h>

namespace {

#if defined(__x86_64__)
// ISA-L's 512-bit folding returns with the upper halves of the vector registers in use, which
// slows every later SSE instruction of ours (the section builders ran at half their speed);
// clearing them after a call costs a cycle.
__attribute__((target("avx"))) void clear_upper_vectors() { __builtin_ia32_vzeroupper(); }

bool has_avx()
{
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    return avx;
}
#endif

// ISA-L's crc32_ieee is this CRC (polynomial 0x04C11DB7, MSB first) with the register inverted
// on the way in and out; it folds with carry-less multiplication where the CPU has it, twenty
// times the speed of a table on a section, most of what section reassembly costs.
uint32_t crc_run(const void* p, size_t len, uint32_t crc)
{
    if (!p || len == 0)
        return crc;
    const uint32_t out = ~crc32_ieee(~crc, static_cast<const unsigned char*>(p), len);
#if defined(__x86_64__)
    if (has_avx())
        clear_upper_vectors();
#endif
    return out;
}

}  // namespace

uint32_t crc32_mpeg2(const void* buf, size_t len, uint32_t start)
{
    return crc_run(buf, len, start);
}

uint32_t crc32_mpeg2_calc(const void* buf, size_t len, uint32_t start)
{
    return crc_run(buf, len, start);
}

uint32_t crc32_mpeg2_qbytes(const QByteArray& data, uint32_t start)
{
    return crc_run(data.constData(), size_t(data.size()), start);
}

uint32_t crc32_mpeg2_buf(const void* buf, size_t len)
{
    return crc_run(buf, len, CRC32_MPEG2_INIT);
}

uint32_t crc32_mpeg2_of(const QByteArray& data)
{
    return crc32_mpeg2_qbytes(data, CRC32_MPEG2_INIT);
}
