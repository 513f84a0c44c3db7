/*
 * Moves an image over one device session in a fixed order: check that it fits, reserve memory,
 * send the chunks, compare checksums, program the flash, reboot. Each command result goes through
 * check, so the first failure throws and no later step runs. The flash is written only after the
 * device's CRC of its memory equals the CRC of the caller's buffer. Signals report progress along
 * the way, and the last one asks for a pause while the device restarts.
 */
#include "device/firmware/large_flash_updater.h"

#include <QCoreApplication>

#include "core/crc32.h"
#include "core/device_error_text.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "device/commands/flash_commands.h"
#include "device/model/device_manager.h"
#include "device/protocol/device_protocol.h"

namespace {

// Turns a failed command into an exception that carries its code; the code's standard text stands
// in when the command left no message.
void check(int result, const QString& error)
{
    if (result != hek_err::OK)
        throw CodeException(error.isEmpty() ? deviceErrorText(result) : error, result);
}

}  // namespace

LargeFlashFwUpdater::LargeFlashFwUpdater(uint32_t serial) : m_serial(serial) {}

void LargeFlashFwUpdater::writeFlash(uint32_t serial, const char* data, uint32_t size,
                                     uint32_t flashOffset)
{
    if (!data || size == 0)
        throw CodeException(tr("Недопустимый формат прошивки"), hek_err::BAD_ARGUMENT);

    DeviceManager* manager = m_manager ? m_manager : DeviceManager::instance();
    // Preset so that a null manager still gives the exception below a message.
    QString error = deviceErrorText(hek_err::DEVICE_NOT_FOUND);
    std::unique_ptr<DeviceProtocolV1> protocol =
        manager ? manager->openProtocol(serial, 0, false, 0, error) : nullptr;
    if (!protocol)
        throw CodeException(error, hek_err::NO_CONNECTION);

    Q_EMIT progress(1, tr("Получение информации о flash-памяти"));
    DeviceFlashInfo info;
    check(devCmdGetFlashInfo(protocol.get(), &info, error), error);
    // Summed in 64 bits: size 0x1000 at offset 0xFFFFF000 would wrap to 0 in 32 bits and pass the
    // range test.
    const uint64_t end = uint64_t(size) + flashOffset;
    if (info.flashSize() == 0 || end > info.flashSize())
        throw CodeException(tr("Область данных выходит за размеры flash-памяти"),
                            hek_err::DATA_TOO_LONG);

    Q_EMIT progress(2, tr("Резервирование памяти в устройстве"));
    check(devCmdAllocateMemory(protocol.get(), size, error), error);

    Q_EMIT progress(0, tr("Передача данных в устройство"));
    Q_EMIT progressRange(int(size));
    uint32_t sent = 0;
    for (int k = 0; sent < size; ++k) {
        // The last chunk takes the remainder: 10000 bytes go as 4096, 4096 and 1808.
        const uint32_t n = std::min<uint32_t>(ChunkSize, size - sent);
        check(devCmdWriteMemoryBlock(protocol.get(), sent,
                                     QByteArray::fromRawData(data + sent, int(n)), error),
              error);
        sent += n;
        // Reports after the first chunk, then after every eighth one, and at the end so that the
        // bar reaches its full range.
        if (k % 8 == 0 || sent == size)
            Q_EMIT progressValue(int(sent));
    }

    Q_EMIT progressRange(6);
    Q_EMIT progress(4, tr("Проверка контрольной суммы"));
    const uint32_t crc = crc32_mpeg2(data, size, CRC32_MPEG2_INIT);
    uint32_t deviceCrc = 0;
    check(devCmdMemoryChecksum(protocol.get(), 0, size, &deviceCrc, error), error);
    if (deviceCrc != crc)
        throw CodeException(deviceErrorText(hek_err::CHECKSUM_ERROR), hek_err::CHECKSUM_ERROR);

    Q_EMIT progressRange(0);
    Q_EMIT progress(0, tr("Запись - ждите, это длительная операция"));
    check(devCmdWriteFlash(protocol.get(), crc, flashOffset, 0, size, true, error), error);

    Q_EMIT progressText(tr("Перезагрузка устройства, ждите"));
    check(devCmdReboot(protocol.get(), error), error);
    // The device is restarting: no close exchange.
    protocol->close(false);
    protocol.reset();
    Q_EMIT needDelay(RestartDelayMs);
}
