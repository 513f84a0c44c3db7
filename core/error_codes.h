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
// The whole tree was written, but a name or value longer than TREE_TEXT_MAX bytes was cut
// (at a UTF-8 character boundary).
constexpr int32_t TREE_TEXT_CUT = 0x1930005;
// A tree nests deeper than TREE_MAX_DEPTH brace levels: the reader would refuse its text.
constexpr int32_t TREE_TOO_DEEP = 0x1930006;
constexpr int32_t LIST_BROKEN_ITEM = 0x1940000;
constexpr int32_t LIST_OVERRUN = 0x1940001;
constexpr int32_t LIST_EMPTY_ITEM = 0x1940003;
constexpr int32_t LIST_NOT_FOUND = 0x1940004;

// Device link framing.
constexpr int32_t PACKET_BAD_COMPRESSION = 0x1960000;  // compression nibble not 0 or 1
constexpr int32_t PACKET_BAD_CIPHER = 0x1960002;       // cipher nibble, key or body length

// Service model: records, tree form, sections and packets.
constexpr int32_t SVC_DESC_TOO_LONG = 0x1950004;       // a descriptor or descriptor loop too long
constexpr int32_t SVC_BAD_BODY = 0x1950005;            // a section body not as its lengths say
constexpr int32_t SVC_LOOP_TOO_LONG = 0x1950008;       // a read descriptor loop above 1021 bytes
constexpr int32_t SVC_PMT_DESCS_EMPTY = 0x1950009;     // a PMT descriptor list yields no bytes
constexpr int32_t SVC_PMT_DESCS_SHORT = 0x195000B;     // PMT descriptors wrote less than measured
constexpr int32_t SVC_PMT_STREAMS_SHORT = 0x195000C;   // PMT streams wrote less than measured
constexpr int32_t SVC_INCOMPLETE = 0x195000D;          // a section collection is not complete
constexpr int32_t SVC_WRONG_TABLE = 0x195000E;         // a section of another table_id
constexpr int32_t SVC_SECTION_SHORT = 0x195000F;       // a section shorter than its header
constexpr int32_t SVC_BAD_CRC = 0x1950010;             // a section's CRC-32 does not check
constexpr int32_t SVC_NO_SERVICE = 0x1950011;          // a list item without a service
constexpr int32_t SVC_SDT_ENTRY_TOO_LONG = 0x1950012;  // one SDT entry above 1009 bytes
constexpr int32_t SVC_PAT_TOO_MANY = 0x1950013;        // a PAT of more than 256 sections
constexpr int32_t SVC_PMT_TOO_LONG = 0x1950014;        // a PMT section above 1024 bytes
constexpr int32_t SVC_SDT_TOO_MANY = 0x1950015;        // an SDT of more than 256 sections
constexpr int32_t SVC_CAT_TOO_MANY = 0x1950016;        // a CAT of 256 sections or more
constexpr int32_t SVC_NO_SERVS = 0x1950019;            // no "servs" node; a foreign record
constexpr int32_t SVC_NOT_MADE = 0x195001E;            // a result could not be produced

// General: arguments, contents, files.
constexpr int32_t BAD_ARGUMENT = 0x1F40001;
constexpr int32_t UNSPECIFIED = 0x1F40002;
constexpr int32_t NOT_RUN = 0x1F40003;  // a request not yet carried out
constexpr int32_t DATA_TOO_LONG = 0x1F4000B;
// A link packet's payload outside 4..65535: the framing's name for DATA_TOO_LONG.
constexpr int32_t PACKET_BAD_LENGTH = DATA_TOO_LONG;
constexpr int32_t INVALID_CONTENT = 0x1F4000C;
constexpr int32_t WRONG_NODE_NAME = 0x1F4000D;
// An output-tree DVB row given a node of another name; the streamer's rows answer
// WRONG_NODE_NAME.
constexpr int32_t WRONG_DVB_NODE_NAME = 0x1F4000E;
constexpr int32_t CANCELLED = 0x1F4001C;
constexpr int32_t OPEN_FAILED = 0x1F40022;
constexpr int32_t WRITE_FAILED = 0x1F40023;
constexpr int32_t READ_FAILED = 0x1F40024;
constexpr int32_t UNKNOWN_FILE_FORMAT = 0x1F40025;
constexpr int32_t PORT_BUSY = 0x1F40026;  // the local UDP port is taken

// Device, link and application codes; their user texts come from deviceErrorText.
constexpr int32_t BAD_DATA_FORMAT = 0x1F40004;
constexpr int32_t CHECKSUM_ERROR = 0x1F40005;
// A master port answered a raw read with a non-zero status.
constexpr int32_t MASTER_PORT_STATUS = 0x1F40008;
constexpr int32_t DEVICE_NOT_FOUND = 0x1F4000F;
constexpr int32_t ALREADY_CONNECTED = 0x1F40011;
constexpr int32_t NOT_CONNECTED = 0x1F40012;
constexpr int32_t DEVICE_BUSY = 0x1F40013;
constexpr int32_t SETTINGS_NOT_CHANGED = 0x1F40014;  // a device kept its port settings
// The same code: a device refused a command, with its reason as the text.
constexpr int32_t DEVICE_REFUSED = SETTINGS_NOT_CHANGED;
// The factory reply, or a board asked to take a firmware file: the device's hardware type is
// not the one asked for.
constexpr int32_t FACTORY_TYPE_MISMATCH = 0x1F40016;
// A board asked to take a firmware file made for another serial number.
constexpr int32_t FIRMWARE_SERIAL_MISMATCH = 0x1F40017;
constexpr int32_t CHANNEL_ALREADY_OPEN = 0x1F40018;
constexpr int32_t CHANNEL_CLOSED = 0x1F40019;
constexpr int32_t REPLY_TIMEOUT = 0x1F4001A;
constexpr int32_t DATA_TIMEOUT = 0x1F4001B;
constexpr int32_t SET_VALUE_FAILED = 0x1F4001E;  // a board's menu item did not take a value
constexpr int32_t NO_CONNECTION = 0x1F4001D;
constexpr int32_t SEND_FAILED = 0x1F4001F;
constexpr int32_t RECEIVE_FAILED = 0x1F40020;
constexpr int32_t STREAM_SYNC_FAILED = 0x1F40021;
// A device without the module a command needs (the EPG commands).
constexpr int32_t COMMAND_NOT_SUPPORTED = 0x1F40028;
constexpr int32_t COMMAND_TOO_LONG = 0x1F40029;
constexpr int32_t BAD_CONNECTION_PARAMS = 0x1F4002B;
constexpr int32_t BAD_COMMAND_PARAMS = 0x1F4002C;
constexpr int32_t SERIAL_MISMATCH = 0x1F40030;
constexpr int32_t TYPE_MISMATCH = 0x1F40031;
constexpr int32_t PROTOCOL_UNSUPPORTED = 0x1F40032;
constexpr int32_t BAD_REPLY = 0x1F40033;
constexpr int32_t NO_REPLY = 0x1F40034;
constexpr int32_t BOOT_LOADER_ACTIVE = 0x1F40035;
constexpr int32_t FACTORY_BOOT_LOADER = 0x1F40036;  // the factory reply: its boot loader runs

// Device actions.
constexpr int32_t ACTION_NOT_HANDLED = 0x1F400C9;  // no class in the chain handles the action
constexpr int32_t ACTION_CANCELLED = 0x1F400CA;    // the progress dialog ended without success
constexpr int32_t SLAVE_UPDATE_INCOMPLETE = 0x1F400CB;  // a master's slave devices not all updated
// A programme list the page's check refused; the page has reported the check, so no text.
constexpr int32_t SERVICES_REFUSED = SLAVE_UPDATE_INCOMPLETE;

// Master proxy: the slave is not in its master's slave map / its port index does not fit in a
// byte.
constexpr int32_t MASTER_PORT_TOO_BIG = 0x1F401F5;
constexpr int32_t MASTER_PORT_MISSING = 0x1F401F6;

// EPG image and EIT sections (decimal, as the EPG messages show them).
constexpr int32_t EPG_NO_DATA = 3028;             // a null argument, wrong magic, too few bytes
constexpr int32_t EPG_SEGMENT_FIT = 3029;         // a segment's sections do not fit its length
constexpr int32_t EPG_BAD_SIZE = 3030;            // a length that does not fit the data
constexpr int32_t EPG_PAYLOAD_UNPACK = 3031;      // a channel payload missing, damaged or empty
constexpr int32_t EPG_BAD_TAG = 3032;
constexpr int32_t EPG_NO_PAYLOAD = 3033;          // a container without element 0xCD33
constexpr int32_t EPG_PAYLOAD_TOO_BIG = 3034;
constexpr int32_t EPG_IMAGE_TOO_BIG = 3035;       // the image or its total uncompressed size
constexpr int32_t EPG_NO_SERVICE_ID = 3036;
constexpr int32_t EPG_NO_SEGMENTS = 3037;
constexpr int32_t EPG_NO_EVENTS = 3038;
constexpr int32_t EPG_SEGMENT_RANGE = 3039;       // segment numbers outside or not the declared
constexpr int32_t EPG_EVENT_ID_REPEATED = 3040;
constexpr int32_t EPG_ENTRY_OFFSET = 3041;        // an index entry not pointing at its event
constexpr int32_t EPG_SECTION_LENGTH = 3043;      // a section of 0, above 4078 or past its segment
constexpr int32_t EPG_ENTRY_TIMES = 3044;         // an event ending before its start or overlapping
constexpr int32_t EPG_EVENT_ID_ORDER = 3046;
constexpr int32_t EPG_SEGMENT_TAG = 3047;
constexpr int32_t EPG_SEGMENT_HEAD = 3048;        // segment length below 5 or count outside 1..8
constexpr int32_t EPG_SEGMENT_ORDER = 3049;
constexpr int32_t EPG_ENTRY_INDEX = 3050;         // an index field that is not its position
constexpr int32_t EPG_SEGMENT_EMPTY = 3051;
constexpr int32_t EPG_SECTION_EMPTY = 3052;
constexpr int32_t EPG_SEGMENT_TOO_MANY = 3053;    // more than 8 sections
constexpr int32_t EPG_SECTION_TOO_LONG = 3054;    // above 4078, or the terminator missing
constexpr int32_t EPG_INFO_SECTION_LENGTH = 3055;
constexpr int32_t EPG_BAD_HEADER = 3064;          // fixed header bits wrong (strict reading)
constexpr int32_t EPG_BAD_LENGTH = 3065;          // section length and byte count disagree
constexpr int32_t EPG_BAD_CRC = 3067;             // an image's or a section's CRC
constexpr int32_t EPG_NOT_CURRENT = 3068;         // current_next_indicator 0
constexpr int32_t EPG_BAD_ENTRY = 3069;           // an event-loop entry cannot be read
constexpr int32_t EPG_NOT_PARSED = 3070;
constexpr int32_t EPG_IMAGE_SHORT = 3071;         // below 288 bytes
constexpr int32_t EPG_BAD_VERSION = 3074;
constexpr int32_t EPG_CHANNEL_COUNT = 3075;       // 0 or above the device's limit
constexpr int32_t EPG_NOT_IN_SECTION = 3092;
constexpr int32_t EPG_INFO_SECTION_COUNT = 3093;
constexpr int32_t EPG_EXTRACT_FAILED = 4007;      // a located section unusable for an extract

}  // namespace hek_err

// Transport-stream section reassembly failures (decimal, as the scan reports them).
namespace ts_err {
constexpr int32_t BAD_PACKET = 80001;
constexpr int32_t BAD_POINTER = 80002;
constexpr int32_t OTHER_PID = 80003;
constexpr int32_t SECTION_CRC = 80005;
constexpr int32_t SECTION_OVERFLOW = 80006;
constexpr int32_t SECTION_CUT = 80007;
}  // namespace ts_err
