#include "core/crc32.h"

#include <QByteArray>
#include <isa-l/crc.h>

namespace {

// ISA-L's crc32_ieee is this CRC (polynomial 0x04C11DB7, MSB first) with the register inverted
// on the way in and out; it folds with carry-less multiplication where the CPU has it, twenty
// times the speed of a table on a section, most of what section reassembly costs.
uint32_t crc_run(const void* p, size_t len, uint32_t crc)
{
    if (!p || len == 0)
        return crc;
    return ~crc32_ieee(~crc, static_cast<const unsigned char*>(p), len);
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
