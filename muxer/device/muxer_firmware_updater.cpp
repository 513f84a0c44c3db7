/*
 * Chooses which bytes of a firmware file are written to flash, and at which offset.
 */
#include "muxer/device/muxer_firmware_updater.h"

#include "device/firmware/firmware_file.h"

void MuxerFirmwareUpdater::update(const FirmwareFile& file)
{
    if (file.hardwareType != 65 && file.hardwareType != 66)
        throwNotSupported();
    if (file.flag2) {
        const int body = FirmwareFile::HeaderSize;
        // Only the bytes between the header and the trailing check are written.
        writeFlash(m_serial, file.data.constData() + body,
                   uint32_t(file.data.size() - body - FirmwareFile::CheckSize), 0);
    } else {
        writeFlash(m_serial, file.data.constData(), uint32_t(file.data.size()), WholeFileOffset);
    }
}
