#pragma once

#include <cstdint>

// Result codes: facility << 16 | number; 0 is success.
namespace hek_err {

constexpr int32_t facility(int32_t f, int32_t n) { return (f << 16) | n; }

constexpr int32_t FAC_MEMORY = 0x190;
constexpr int32_t FAC_COMPRESSION = 0x191;
constexpr int32_t FAC_BSTREAM = 0x192;
constexpr int32_t FAC_TREE = 0x193;
constexpr int32_t FAC_LIST = 0x194;
constexpr int32_t FAC_SERVICE = 0x195;
constexpr int32_t FAC_PACKET = 0x196;
constexpr int32_t FAC_GENERAL = 0x1F4;

constexpr int32_t OK = 0;

constexpr int32_t OUT_OF_MEMORY = 0x1900000;
constexpr int32_t NO_UNPACK = 0x1910003;
constexpr int32_t NO_COMPRESS = 0x1910004;
constexpr int32_t BSTREAM_NO_OPERATION = 0x1920001;
constexpr int32_t BSTREAM_NO_STREAM = 0x1920002;
constexpr int32_t BSTREAM_END_OF_DATA = 0x1920003;
constexpr int32_t TREE_BAD_NAME = 0x1930000;
constexpr int32_t TREE_NO_EQUALS = 0x1930001;
constexpr int32_t TREE_END_AFTER_EQUALS = 0x1930002;
constexpr int32_t TREE_NO_CLOSING_BRACE = 0x1930003;
constexpr int32_t TREE_BAD_ESCAPE = 0x1930004;
constexpr int32_t LIST_BROKEN_ITEM = 0x1940000;
constexpr int32_t LIST_OVERRUN = 0x1940001;
constexpr int32_t LIST_EMPTY_ITEM = 0x1940003;
constexpr int32_t LIST_NOT_FOUND = 0x1940004;

constexpr int32_t BAD_ARGUMENT = 0x1F40001;
constexpr int32_t UNSPECIFIED = 0x1F40002;
constexpr int32_t CANCELLED = 0x1F4001C;
constexpr int32_t OPEN_FAILED = 0x1F40022;
constexpr int32_t WRITE_FAILED = 0x1F40023;
constexpr int32_t READ_FAILED = 0x1F40024;
constexpr int32_t UNKNOWN_FILE_FORMAT = 0x1F40025;

// Device, link and application codes; their user texts come from deviceErrorText.
constexpr int32_t BAD_DATA_FORMAT = 0x1F40004;
constexpr int32_t CHECKSUM_ERROR = 0x1F40005;
constexpr int32_t DEVICE_NOT_FOUND = 0x1F4000F;
constexpr int32_t ALREADY_CONNECTED = 0x1F40011;
constexpr int32_t NOT_CONNECTED = 0x1F40012;
constexpr int32_t DEVICE_BUSY = 0x1F40013;
constexpr int32_t CHANNEL_ALREADY_OPEN = 0x1F40018;
constexpr int32_t CHANNEL_CLOSED = 0x1F40019;
constexpr int32_t REPLY_TIMEOUT = 0x1F4001A;
constexpr int32_t DATA_TIMEOUT = 0x1F4001B;
constexpr int32_t NO_CONNECTION = 0x1F4001D;
constexpr int32_t SEND_FAILED = 0x1F4001F;
constexpr int32_t RECEIVE_FAILED = 0x1F40020;
constexpr int32_t STREAM_SYNC_FAILED = 0x1F40021;
constexpr int32_t COMMAND_TOO_LONG = 0x1F40029;
constexpr int32_t BAD_CONNECTION_PARAMS = 0x1F4002B;
constexpr int32_t BAD_COMMAND_PARAMS = 0x1F4002C;
constexpr int32_t SERIAL_MISMATCH = 0x1F40030;
constexpr int32_t TYPE_MISMATCH = 0x1F40031;
constexpr int32_t PROTOCOL_UNSUPPORTED = 0x1F40032;
constexpr int32_t BAD_REPLY = 0x1F40033;
constexpr int32_t NO_REPLY = 0x1F40034;
constexpr int32_t BOOT_LOADER_ACTIVE = 0x1F40035;
constexpr int32_t ACTION_CANCELLED = 0x1F400CA;

}  // namespace hek_err
