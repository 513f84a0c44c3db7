#pragma once

#include "device/firmware/large_flash_updater.h"

// Both multiplexer generations (65, 66). A file with flag word 2 carries a body for flash
// offset 0; any other goes whole to its place above the boot area.
class MuxerFirmwareUpdater : public LargeFlashFwUpdater
{
    Q_OBJECT
public:
    static constexpr uint32_t WholeFileOffset = 0x30000;

    explicit MuxerFirmwareUpdater(uint32_t serial) : LargeFlashFwUpdater(serial) {}
    void update(const FirmwareFile& file) override;
};
