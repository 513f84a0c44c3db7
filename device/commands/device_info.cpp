/*
 * Decodes a device's information reply, judges its firmware version and composes the status line
 * from both. parseDeviceInfo fills the record that the other functions read. The compatibility
 * verdict affects only the text here: it adds a warning and blocks nothing.
 */
#include "device/commands/device_info.h"

#include "core/byte_cursor.h"
#include "core/error_codes.h"
#include "core/number_text.h"
#include "device/commands/hardware_types.h"
#include "device/commands/device_info_marker.h"

#include <QCoreApplication>

namespace {

struct FirmwareRange
{
    uint16_t type;
    uint32_t low;
    uint32_t high;
};

// Firmware versions each hardware type was tested with (inclusive ranges).
constexpr FirmwareRange kCompatible[] = {
    {65, 0x20416, 0x20428},   {66, 0x20416, 0x20428},   {129, 0x2050E, 0x2051E},
    {193, 0x2050E, 0x2051E},  {257, 0x20500, 0x2050A},  {321, 0x10100, 0x10107},
    {322, 0x10004, 0x1000A},  {705, 0x10003, 0x10005},  {897, 0x10006, 0x1000C},
    {1025, 0x10000, 0x10005}, {1089, 0x10000, 0x10005},
};

// These two types were released with a handful of single builds, not a range.
constexpr uint32_t kDiscreteVersions[] = {0x10200, 0x10201, 0x10300, 0x10302};

struct DeviceInfoText
{
    // Gives the free functions below a tr() with the context "DeviceInfo".
    Q_DECLARE_TR_FUNCTIONS(DeviceInfo)
};

}  // namespace

int parseDeviceInfo(const QByteArray& reply, DeviceInfo& info, QString& error)
{
    // The marker and hardware version are read back to back without a skip, so they must be
    // adjacent and end within the minimum length.
    static_assert(kDeviceInfoHardwareVersionOffset == kDeviceInfoMarkerOffset + 4);
    static_assert(kDeviceInfoHardwareVersionOffset + 4 <= kDeviceInfoMinLength);
    // Every field read lies in the first kDeviceInfoMinLength bytes; a longer tail is ignored.
    ByteReader whole(reply.constData(), size_t(reply.size()));
    ByteReader in = whole.sub(kDeviceInfoMinLength);
    // Decoding into a local record lets a short reply fail without disturbing the caller's info.
    DeviceInfo r;
    r.serial = in.get_u32();
    r.hardwareType = in.get_u16();
    r.firmwareVersion = in.get_u32();
    r.reserved10 = in.get_u8();
    r.reserved11 = in.get_u8();
    r.reserved12 = in.get_u16();
    r.reserved14 = in.get_u32_le();
    r.reserved18 = in.get_u16_le();
    r.reserved20 = in.get_u32();
    r.reserved24 = in.get_u32();
    r.reserved28 = in.get_u32();
    r.reserved32 = in.get_u16();
    r.capabilities = in.get_u8();
    in.skip(1);
    r.reserved36 = in.get_u16();
    r.maxPacketSize = in.get_u16();
    r.applicationRunning = in.get_u8() != 0;
    // The reader stands at offset 41 here, so this skips 61 bytes to reach the marker at 102.
    in.skip(kDeviceInfoMarkerOffset - in.position());
    const uint32_t marker = in.get_u32();
    const uint32_t hardwareVersion = in.get_u32();
    // Without the marker these four bytes are not taken as a version; the field stays 0 and the
    // status text omits it.
    if (marker == kDeviceInfoMarker)
        r.hardwareVersion = hardwareVersion;
    // One check after the last read covers the whole sequence, so it has to stay behind every get
    // and skip.
    if (!in.ok()) {
        error = DeviceInfoText::tr("Недопустимый формат пакета");
        return hek_err::BAD_DATA_FORMAT;
    }
    info = r;
    return hek_err::OK;
}

bool isFirmwareCompatible(const DeviceInfo& info)
{
    const uint32_t v = info.firmwareVersion;
    if (info.hardwareType == HardwareTypes::ControlBoard ||
        info.hardwareType == HardwareTypes::ControlBoard16) {
        // Only exact matches count: 0x10202 is refused although it lies between two listed builds.
        for (uint32_t d : kDiscreteVersions)
            if (v == d)
                return true;
        return false;
    }
    // Each type has a single row, so the first match decides. A type without a row is reported as
    // incompatible.
    for (const FirmwareRange& r : kCompatible)
        if (r.type == info.hardwareType)
            return v >= r.low && v <= r.high;
    return false;
}

QString firmwareVersionText(uint32_t version)
{
    char buf[NUMBER_TEXT_SIZE];
    return QString::fromLatin1(fmt_dotted(version, buf, '.'));
}

QString deviceInfoText(const DeviceInfo& info)
{
    const QString firmware = firmwareVersionText(info.firmwareVersion);
    // The version shown here belongs to the boot loader, so it is not compared with the
    // application firmware ranges.
    if (!info.applicationRunning)
        return DeviceInfoText::tr("№%1; версия загрузчика устройства %2")
            .arg(QString::number(info.serial), firmware);

    QString version = firmware;
    // The hardware version is padded to eight upper-case hex digits: 0x1A2B shows as "hw
    // 00001A2B". Upper-casing applies to the number alone, which keeps "hw" in lower case.
    if (info.hardwareVersion != 0)
        version = QStringLiteral("%1 (hw %2)")
                      .arg(firmware, QStringLiteral("%1")
                                         .arg(info.hardwareVersion, 8, 16, QLatin1Char('0'))
                                         .toUpper());
    QString prefix;
    if (!isFirmwareCompatible(info))
        prefix = QStringLiteral("<font color=\"red\"><b>%1</b></font>"
                                "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; ")
                     .arg(DeviceInfoText::tr("НЕСОВМЕСТИМОСТЬ ВЕРСИЙ ПО"));
    // The platform splits the type into its upper bits and its low six bits: 65 shows as 1.1 and
    // 322 as 5.2. The prefix is empty for compatible firmware, leaving the line free of markup.
    const QString head = DeviceInfoText::tr("%1№%2; платформа %3.%4; версия программы устройства")
                             .arg(prefix, QString::number(info.serial),
                                  QString::number(info.hardwareType >> 6),
                                  QString::number(info.hardwareType & 0x3F));
    return QStringLiteral("%1 %2").arg(head, version);
}
