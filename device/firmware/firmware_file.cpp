/*
 * Loads a firmware file and decides whether it is well formed and made for a given device.
 * readFirmwareFile reads the bytes, gives a reason for each failure and hands them to parse, which
 * checks size, magic and CRC before it stores a field. checkDevice is a separate step for when a
 * device's type and serial number are known.
 */
#include "device/firmware/firmware_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include "core/crc32.h"
#include "core/regular_file.h"
#include "core/exception.h"
#include "device/model/device_factory.h"

namespace {

// Bits 0-5 are the board revision, which a file need not match.
constexpr uint32_t kTypeCompareMask = 0xFFC0u;

// The caller must make sure that four bytes stand at the offset; no bound is checked here.
uint32_t u32At(const QByteArray& b, int offset)
{
    return qFromBigEndian<quint32>(b.constData() + offset);
}

}  // namespace

bool FirmwareFile::parse(const QByteArray& bytes)
{
    if (bytes.size() < MinSize || bytes.size() > MaxSize)
        return false;
    if (u32At(bytes, 0) != Magic)
        return false;
    // This CRC has no final inversion, so running it over data followed by its own big-endian CRC
    // gives zero. One pass thus checks the last word without extracting it.
    if (crc32_mpeg2_of(bytes) != 0)
        return false;
    serial = u32At(bytes, 4);
    hardwareType = u32At(bytes, 8);
    version = u32At(bytes, 12);
    flag1 = u32At(bytes, 16) != 0;
    flag2 = u32At(bytes, 20) != 0;
    data = bytes;
    return true;
}

uint32_t FirmwareFile::verifyLength() const
{
    if (data.size() < VerifyLengthOffset + 4)
        return 0;
    return u32At(data, VerifyLengthOffset);
}

void FirmwareFile::checkDevice(uint32_t deviceType, uint32_t deviceSerial) const
{
    // Types 0x1201 and 0x1234 both mask to 0x1200 and match, while 0x1240 does not. Bits 16 and up
    // are ignored too.
    if ((deviceType & kTypeCompareMask) != (hardwareType & kTypeCompareMask)) {
        const DeviceFactory& f = DeviceFactory::instance();
        throw Exception(QCoreApplication::translate("FirmwareFile", "Тип устройства (%1) не совпадает с типом устройства прошивки (%2)")
                            .arg(f.typeDisplayName(int(deviceType)),
                                 f.typeDisplayName(int(hardwareType))));
    }
    if (deviceSerial != serial)
        throw Exception(
            QCoreApplication::translate("FirmwareFile", "Серийный номер устройства (%1) не совпадает с серийным номером прошивки (%2)")
                .arg(deviceSerial)
                .arg(serial));
}

bool readFirmwareFile(const QString& fileName, FirmwareFile& file, QString& error)
{
    if (fileName.isEmpty()) {
        error = QCoreApplication::translate("FirmwareFile", "Имя файла не задано");
        return false;
    }
    if (is_special_file(fileName)) {
        error = QCoreApplication::translate("FirmwareFile", "Ошибка при чтении файла %1").arg(fileName);
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QCoreApplication::translate("FirmwareFile", "Ошибка при открытии файла %1").arg(fileName);
        return false;
    }
    // Set in advance for the two plain failures below, a bad size and a failed parse. A short read
    // replaces it and success clears it.
    error = QCoreApplication::translate("FirmwareFile", "Файл %1 не является файлом прошивки или повреждён").arg(fileName);
    const qint64 size = f.size();
    if (size < FirmwareFile::MinSize || size > FirmwareFile::MaxSize)
        return false;
    const QByteArray bytes = f.read(size);
    if (bytes.size() != size) {
        error = QCoreApplication::translate("FirmwareFile", "Ошибка при чтении файла %1").arg(fileName);
        return false;
    }
    if (!file.parse(bytes))
        return false;
    error.clear();
    return true;
}
