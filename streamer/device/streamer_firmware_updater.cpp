/*
 * Checks the file's hardware type against a fixed list, then writes its whole contents to the
 * flash from offset 0.
 */
#include "streamer/device/streamer_firmware_updater.h"

#include "device/firmware/firmware_file.h"

namespace Streaming {

bool StreamerFirmwareUpdater::accepts(int hardwareType)
{
    return hardwareType == 129 || hardwareType == 193 || hardwareType == 257;
}

void StreamerFirmwareUpdater::update(const FirmwareFile& file)
{
    if (!accepts(int(file.hardwareType)))
        throwNotSupported();
    writeFlash(m_serial, file.data.constData(), uint32_t(file.data.size()), 0);
}

}  // namespace Streaming
