#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Smallest answer to command 2 that carries every field we read.
constexpr int kDeviceInfoMinLength = 110;

// Capability bit 0 at offset 34: the device speaks the base exchange protocol (sessions).
constexpr uint8_t kDeviceCapBaseProtocol = 0x01;

// What a device says about itself in a V1 session (answer of command 2). Fields we do not
// interpret are kept so that a record can be shown or compared whole.
struct DeviceInfo
{
    uint32_t serial = 0;
    uint16_t hardwareType = 0;
    uint32_t firmwareVersion = 0;
    uint8_t reserved10 = 0;
    uint8_t reserved11 = 0;
    uint16_t reserved12 = 0;
    uint32_t reserved14 = 0;  // least significant byte first on the wire
    uint16_t reserved18 = 0;  // least significant byte first on the wire
    uint32_t reserved20 = 0;
    uint32_t reserved24 = 0;
    uint32_t reserved28 = 0;
    uint16_t reserved32 = 0;
    uint8_t capabilities = 0;
    uint16_t reserved36 = 0;
    uint16_t maxPacketSize = 0;  // largest command payload plus 4
    bool applicationRunning = false;
    uint32_t hardwareVersion = 0;  // 0 unless the marker at offset 102 is present

    bool supportsBaseProtocol() const { return capabilities & kDeviceCapBaseProtocol; }
};

// Reads an information reply. 0, or BAD_DATA_FORMAT with "Недопустимый формат пакета" for
// fewer than 110 bytes (info is then left untouched). Longer replies are accepted, the tail
// ignored.
int parseDeviceInfo(const QByteArray& reply, DeviceInfo& info, QString& error);

// Whether the running application firmware is one this program was built for.
bool isFirmwareCompatible(const DeviceInfo& info);

// "1.2.3", or "1.2.3.4" for versions of 0x1000000 and above.
QString firmwareVersionText(uint32_t version);

// The one-line connection text for the status bar (rich text when the firmware is incompatible).
QString deviceInfoText(const DeviceInfo& info);
