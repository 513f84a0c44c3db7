#pragma once

#include <QByteArray>
#include <cstdint>

// What a device reports about its flash (command 200).
struct DeviceFlashInfo
{
    static constexpr int WireSize = 212;
    static constexpr int MaxRegions = 16;
    static constexpr int TextSize = 32;

    struct Region
    {
        uint32_t sectorCount = 0;
        uint32_t sectorSize = 0;
    };

    // Reads the 212-byte block and judges it; false (record invalid) for any other length.
    bool fromByteArray(const QByteArray& reply);
    // The size when the record is valid, else 0.
    uint32_t flashSize() const { return valid ? size : 0; }

    uint32_t size = 0;
    uint32_t sectorCount = 0;
    uint32_t reserved = 0;
    uint16_t id1 = 0;
    uint16_t id2 = 0;
    char text1[TextSize] = {};  // cut to 31 characters, NUL-terminated
    char text2[TextSize] = {};
    uint32_t regionCount = 0;   // at most MaxRegions
    Region regions[MaxRegions];
    bool valid = false;
};
