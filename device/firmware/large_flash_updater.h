#pragma once

#include <cstdint>

#include "device/model/firmware_updater.h"

class DeviceManager;

// Updaters of devices with a large flash memory: the image goes into reserved memory chunk by
// chunk, is proved by the device's checksum, then written into flash, and the device restarts.
class LargeFlashFwUpdater : public FirmwareUpdater
{
    Q_OBJECT
public:
    static constexpr int ChunkSize = 4096;
    // The device's restart after the flash was written.
    static constexpr int RestartDelayMs = 5000;

    explicit LargeFlashFwUpdater(uint32_t serial);
    ProgressLayout progressLayout() const override { return {6, 0, false}; }

    // Writes size bytes at the flash offset and restarts the device; throws CodeException.
    void writeFlash(uint32_t serial, const char* data, uint32_t size, uint32_t flashOffset);

    // The manager whose devices are reached; DeviceManager::instance() unless set.
    void setDeviceManager(DeviceManager* manager) { m_manager = manager; }

protected:
    uint32_t m_serial;

private:
    DeviceManager* m_manager = nullptr;
};
