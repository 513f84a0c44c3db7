#pragma once

#include <cstddef>
#include <cstdint>

class QByteArray;

// CRC-32/MPEG-2 (ISO/IEC 13818-1): polynomial 0x04C11DB7, MSB first, no reflection, no final
// XOR. Data followed by its own CRC stored big-endian gives 0. The start value lets a CRC run
// over several pieces; a fresh CRC starts from CRC32_MPEG2_INIT.

constexpr uint32_t CRC32_MPEG2_INIT = 0xFFFFFFFFu;

uint32_t crc32_mpeg2(const void* buf, size_t len, uint32_t start);
uint32_t crc32_mpeg2_calc(const void* buf, size_t len, uint32_t start);
uint32_t crc32_mpeg2_qbytes(const QByteArray& data, uint32_t start);
uint32_t crc32_mpeg2_buf(const void* buf, size_t len);
uint32_t crc32_mpeg2_of(const QByteArray& data);
