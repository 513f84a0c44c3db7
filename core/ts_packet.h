#pragma once

#include <cstddef>
#include <cstdint>

// A transport-stream packet: a 4-byte header, the sync byte first, and 184 bytes after it.
constexpr size_t TS_PACKET_SIZE = 188;
constexpr size_t TS_PAYLOAD_SIZE = 184;
constexpr uint8_t TS_SYNC_BYTE = 0x47;
