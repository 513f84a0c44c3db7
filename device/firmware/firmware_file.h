#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// A "*.pr" firmware file in memory: a 256-byte big-endian header, the body, and a CRC-32/MPEG-2
// of everything before it as the last four bytes.
struct FirmwareFile
{
    static constexpr uint32_t Magic = 0x9123FD45u;
    static constexpr int HeaderSize = 256;
    static constexpr int CheckSize = 4;
    static constexpr qint64 MinSize = HeaderSize + CheckSize + 1;
    static constexpr qint64 MaxSize = 0x300000;
    static constexpr int VerifyLengthOffset = 32;

    uint32_t serial = 0;
    uint32_t hardwareType = 0;
    uint32_t version = 0;
    bool flag1 = false;
    bool flag2 = false;
    // The whole file, header and check word included.
    QByteArray data;

    // True when size, magic and whole-file CRC hold; then the header fields and a copy of the
    // bytes are taken. False leaves the record as it was.
    bool parse(const QByteArray& bytes);
    // Throws Exception when the file is made for another device kind or another unit.
    void checkDevice(uint32_t deviceType, uint32_t deviceSerial) const;
    // The u32 at the verify-length offset (0 for a record without data).
    uint32_t verifyLength() const;
};

// Reads and parses a file; false with the reason in error.
bool readFirmwareFile(const QString& fileName, FirmwareFile& file, QString& error);
