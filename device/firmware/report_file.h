#pragma once

#include <QByteArray>
#include <cstdint>

// The diagnostic report file ("*.rpt"): magic, the length C of the gzip member of the report,
// then the member padded with zeros to a multiple of 16 and enciphered with AES-128 ECB.
namespace ReportFile {

constexpr uint32_t Magic = 0x1904FFE3u;
constexpr int HeaderSize = 8;

// The whole file; empty when the report is empty or cannot be compressed. A null key takes the
// build's report key.
QByteArray encode(const QByteArray& report, const uint8_t* key = nullptr);

}  // namespace ReportFile
