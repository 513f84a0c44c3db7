/*
 * Holds a version number and converts it from its packed form and to text.
 */
#include "device/model/version_info.h"

#include <cstdio>

VersionInfo::VersionInfo(int major, int minor, int build, int extra)
    : major(uint16_t(major)), minor(uint16_t(minor)), build(uint16_t(build)), extra(uint16_t(extra))
{
}

VersionInfo::VersionInfo(uint packed)
    : major(uint16_t((packed >> 16) & 0xFF)),
      minor(uint16_t((packed >> 8) & 0xFF)),
      build(uint16_t(packed & 0xFF)),
      extra(0)
{
}

QString VersionInfo::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
}

char* VersionInfo::toHex(char* buffer) const
{
    if (!buffer)
        return buffer;
    // Masking keeps each part within its own byte: 1.2.3 gives 0x00010203. The 11 bytes below are
    // "0x", eight digits and the NUL.
    const unsigned v = (unsigned(major & 0xFF) << 16) | (unsigned(minor & 0xFF) << 8) | unsigned(build & 0xFF);
    std::snprintf(buffer, 11, "0x%08X", v);
    return buffer;
}
