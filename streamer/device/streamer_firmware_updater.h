#pragma once

#include "device/firmware/large_flash_updater.h"

namespace Streaming {

// The streamer takes firmware files of the types 129, 193 and 257, whole, at flash offset 0.
class StreamerFirmwareUpdater : public LargeFlashFwUpdater
{
    Q_OBJECT
public:
    explicit StreamerFirmwareUpdater(uint32_t serial) : LargeFlashFwUpdater(serial) {}
    void update(const FirmwareFile& file) override;

    static bool accepts(int hardwareType);
};

}  // namespace Streaming
