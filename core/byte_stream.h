#pragma once

#include <cstdint>

// A source and sink of bytes with a four-byte push-back, over memory or over a counter that
// only measures. Every call tests the stream's magic first.

constexpr uint32_t BSTREAM_MAGIC = 0x85FAB011u;
constexpr uint32_t BSTREAM_COUNTER_MAGIC = 0xA7045311u;
constexpr uint32_t BSTREAM_MEMORY_MAGIC = 0xFE457623u;
constexpr uint32_t BSTREAM_PUSHBACK_SIZE = 4;

struct byte_stream {
    uint32_t magic;
    // Each operation may be null: the stream then cannot do it.
    uint32_t (*read)(byte_stream* s, void* buf, uint32_t len, int* code);
    uint32_t (*write)(byte_stream* s, const void* buf, uint32_t len, int* code);
    int (*position)(byte_stream* s);
    int (*seek)(byte_stream* s, uint32_t pos);
    int (*destroy)(byte_stream* s);
    void* backend;
    uint32_t pushback_count;
    uint8_t pushback[BSTREAM_PUSHBACK_SIZE];  // next byte first
};

// A stream that only counts what is written to it.
byte_stream* bstream_new_counter();
// A stream over the caller's buffer, which must outlive it; writable streams write into it.
// Null for missing data or size 0.
byte_stream* bstream_new_memory(const void* data, uint32_t size, bool writable);
int bstream_free(byte_stream* s);

// Push-back bytes first, then the backend. *code (optional) is 0 when the push-back alone
// satisfied the call, otherwise the backend's; past the end of a memory stream the bytes that
// fit are moved and the code is BSTREAM_END_OF_DATA.
uint32_t bstream_read(byte_stream* s, void* buf, uint32_t len, int* code);
uint32_t bstream_write(byte_stream* s, const void* buf, uint32_t len, int* code);
// Bytes read or written so far; -1 for an invalid stream or one that cannot tell.
int bstream_size(byte_stream* s);
// Moves the backend position and forgets the push-back.
int bstream_seek(byte_stream* s, uint32_t pos);

// Puts bytes back in front of the stream, ahead of those already waiting; what does not fit
// in the four-byte push-back is dropped.
void bstream_unread(byte_stream* s, const void* bytes, uint32_t len);
void bstream_unget_byte(byte_stream* s, uint8_t b);
// The next byte, or 0 at the end of data or on error.
uint8_t bstream_get_byte(byte_stream* s);
uint32_t bstream_put_byte(byte_stream* s, uint8_t b, int* code);
// The next byte other than TAB, LF, CR and blank; 0 at the end, on error or for NUL.
uint8_t bstream_next_nonblank(byte_stream* s);
// Reads up to and including the next CR or LF, or to the end of data.
void bstream_skip_line(byte_stream* s);
// As bstream_next_nonblank, but a number sign skips the rest of its line.
uint8_t bstream_next_token_char(byte_stream* s);

// In-place access for parsers that scan a memory stream without copying: the bytes not yet
// read. False (and nothing set) for any other stream or while bytes wait in the push-back.
bool bstream_memory_peek(byte_stream* s, const uint8_t** data, uint32_t* avail);
// Moves a memory stream's position by delta within 0..size; false otherwise.
bool bstream_memory_advance(byte_stream* s, int64_t delta);
