/*
 * Compresses a report, pads and enciphers the result, and puts an unenciphered header in front. A
 * failed encryption also gives an empty array, so callers must test for that before saving.
 */
#include "device/firmware/report_file.h"

#include <cstdlib>

#include "core/aes128.h"
#include "core/gzip_mem.h"
#include "device/commands/payload_command.h"
#include "device/firmware/firmware_keys.h"

namespace ReportFile {

QByteArray encode(const QByteArray& report, const uint8_t* key)
{
    if (report.isEmpty())
        return {};
    size_t packedLength = 0;
    uint8_t* packed = gzip_compress(report.constData(), size_t(report.size()), &packedLength);
    // The limit is itself a multiple of 16, so padding cannot push the body past it.
    if (!packed || packedLength == 0 || packedLength > 0x7FFFFFF0u) {
        free(packed);
        return {};
    }
    QByteArray body(reinterpret_cast<const char*>(packed), qsizetype(packedLength));
    free(packed);
    // Rounds up to whole cipher blocks: 20 bytes become 32, while 32 stay 32.
    const qsizetype padded = (body.size() + 15) / 16 * 16;
    body.append(QByteArray(padded - body.size(), '\0'));
    if (!aes128_encrypt_qbytes(key ? key : FirmwareKeys::reportKey(), body))
        return {};
    QByteArray out;
    out.reserve(HeaderSize + body.size());
    putU32(out, Magic);
    putU32(out, uint32_t(packedLength));
    out.append(body);
    return out;
}

}  // namespace ReportFile
