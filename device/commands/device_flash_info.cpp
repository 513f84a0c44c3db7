/*
 * Decodes the flash report and accepts it only if its regions add up to the stated sector count
 * and size. A block of the right length that fails these checks keeps its decoded fields, with
 * valid left false.
 */
#include "device/commands/device_flash_info.h"

#include <QDataStream>
#include <algorithm>

bool DeviceFlashInfo::fromByteArray(const QByteArray& reply)
{
    *this = DeviceFlashInfo();
    if (reply.size() != WireSize)
        return false;
    QDataStream s(reply);
    s >> size >> sectorCount >> reserved >> id1 >> id2;
    s.readRawData(text1, TextSize);
    s.readRawData(text2, TextSize);
    text1[TextSize - 1] = 0;
    text2[TextSize - 1] = 0;
    s >> regionCount;
    regionCount = std::min<uint32_t>(regionCount, MaxRegions);
    // All 16 slots are read whatever the count, since the block has a fixed length; unused ones
    // are cleared afterwards.
    for (Region& r : regions)
        s >> r.sectorCount >> r.sectorSize;
    for (uint32_t i = regionCount; i < MaxRegions; ++i)
        regions[i] = Region();

    if (size == 0 || regionCount == 0)
        return false;
    // 64-bit sums matter: 65536 sectors of 65536 bytes would wrap to 0 in 32 bits.
    uint64_t sectors = 0, bytes = 0;
    for (uint32_t i = 0; i < regionCount; ++i) {
        const Region& r = regions[i];
        if (r.sectorCount == 0 || r.sectorSize == 0)
            return false;
        sectors += r.sectorCount;
        bytes += uint64_t(r.sectorCount) * r.sectorSize;
    }
    valid = sectors == sectorCount && bytes == size;
    return valid;
}
