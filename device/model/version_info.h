#pragma once

#include <QString>

#include <cstdint>

// A three-part version number (and an extra part that neither text form shows).
struct VersionInfo
{
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t extra = 0;

    VersionInfo(int major, int minor, int build, int extra);
    // As a device reports it: major, minor and build in bits 23..16, 15..8 and 7..0.
    explicit VersionInfo(uint packed);

    // "major.minor.build".
    QString toString() const;
    // "0x%08X" of the low bytes of major, minor and build, as a NUL-terminated string; the
    // buffer holds at least 11 bytes.
    char* toHex(char* buffer) const;
};
