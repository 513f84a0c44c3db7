/*
 * Gives counting and in-memory streams one interface: a byte_stream carries function pointers and
 * a backend, and the bstream_ functions check the stream before calling through them. Bytes handed
 * back with bstream_unread wait in the stream itself and are read before the backend is asked
 * again. The text helpers at the end are built on single-byte reads, where 0 means end of data or
 * failure. The peek and advance calls bypass the read path and work on the memory backend
 * directly.
 */
#include "core/byte_stream.h"

#include <cstdlib>
#include <cstring>

#include "core/error_codes.h"

namespace {

struct counter_backend {
    uint32_t magic;
    uint32_t count;
};

// The data belongs to the caller and is not freed with the stream. position stays at or below
// size, which memory_room relies on for its subtraction.
struct memory_backend {
    uint32_t magic;
    uint8_t* data;
    uint32_t position;
    uint32_t size;
};

bool valid(const byte_stream* s) { return s && s->magic == BSTREAM_MAGIC; }

void set_code(int* code, int v)
{
    if (code)
        *code = v;
}

counter_backend* counter_of(byte_stream* s)
{
    auto* b = static_cast<counter_backend*>(s->backend);
    return b && b->magic == BSTREAM_COUNTER_MAGIC ? b : nullptr;
}

memory_backend* memory_of(byte_stream* s)
{
    auto* b = static_cast<memory_backend*>(s->backend);
    return b && b->magic == BSTREAM_MEMORY_MAGIC ? b : nullptr;
}

// Adds up lengths and ignores the bytes, so a dry run of a writer can measure its output.
uint32_t counter_write(byte_stream* s, const void*, uint32_t len, int* code)
{
    counter_backend* b = counter_of(s);
    if (!b) {
        set_code(code, hek_err::BAD_ARGUMENT);
        return 0;
    }
    b->count += len;
    set_code(code, hek_err::OK);
    return len;
}

int counter_position(byte_stream* s)
{
    counter_backend* b = counter_of(s);
    return b ? static_cast<int>(b->count) : -1;
}

// Accepts any position, as there is no data to bound it; later writes count on from there.
int counter_seek(byte_stream* s, uint32_t pos)
{
    counter_backend* b = counter_of(s);
    if (!b)
        return hek_err::BAD_ARGUMENT;
    b->count = pos;
    return hek_err::OK;
}

int any_destroy(byte_stream* s)
{
    // Both backends start with their magic; clear it so stale pointers are caught.
    auto* magic = static_cast<uint32_t*>(s->backend);
    if (!magic || (*magic != BSTREAM_COUNTER_MAGIC && *magic != BSTREAM_MEMORY_MAGIC))
        return hek_err::BAD_ARGUMENT;
    *magic = 0;
    std::free(s->backend);
    s->backend = nullptr;
    return hek_err::OK;
}

// Moves the bytes that fit; *code tells whether all of them did.
uint32_t memory_room(byte_stream* s, uint32_t len, int* code, memory_backend** out)
{
    // Only works out the count; the caller copies and moves the position. With size 10, position 8
    // and len 5 it returns 2 and reports BSTREAM_END_OF_DATA.
    memory_backend* b = memory_of(s);
    *out = b;
    if (!b) {
        set_code(code, hek_err::BAD_ARGUMENT);
        return 0;
    }
    uint32_t room = b->size - b->position;
    uint32_t n = len < room ? len : room;
    set_code(code, n < len ? hek_err::BSTREAM_END_OF_DATA : hek_err::OK);
    return n;
}

uint32_t memory_read(byte_stream* s, void* buf, uint32_t len, int* code)
{
    memory_backend* b;
    uint32_t n = memory_room(s, len, code, &b);
    // A wrong backend gives 0 as well, so b is not used when it is null.
    if (n) {
        std::memcpy(buf, b->data + b->position, n);
        b->position += n;
    }
    return n;
}

uint32_t memory_write(byte_stream* s, const void* buf, uint32_t len, int* code)
{
    memory_backend* b;
    uint32_t n = memory_room(s, len, code, &b);
    if (n) {
        std::memcpy(b->data + b->position, buf, n);
        b->position += n;
    }
    return n;
}

int memory_position(byte_stream* s)
{
    memory_backend* b = memory_of(s);
    return b ? static_cast<int>(b->position) : -1;
}

int memory_seek(byte_stream* s, uint32_t pos)
{
    memory_backend* b = memory_of(s);
    if (!b)
        return hek_err::BAD_ARGUMENT;
    // A position equal to size is allowed: it is the end, where the next read gets nothing.
    if (pos > b->size)
        return hek_err::BSTREAM_END_OF_DATA;
    b->position = pos;
    return hek_err::OK;
}

// Takes over the backend and frees it on failure, so the callers just return null. The zeroed
// memory leaves the other operations null, which the public functions report as
// BSTREAM_NO_OPERATION.
byte_stream* new_stream(void* backend)
{
    auto* s = static_cast<byte_stream*>(std::calloc(1, sizeof(byte_stream)));
    if (!s) {
        std::free(backend);
        return nullptr;
    }
    s->magic = BSTREAM_MAGIC;
    s->backend = backend;
    s->destroy = any_destroy;
    return s;
}

bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

byte_stream* bstream_new_counter()
{
    auto* b = static_cast<counter_backend*>(std::calloc(1, sizeof(counter_backend)));
    if (!b)
        return nullptr;
    b->magic = BSTREAM_COUNTER_MAGIC;
    byte_stream* s = new_stream(b);
    if (!s)
        return nullptr;
    s->write = counter_write;
    s->position = counter_position;
    s->seek = counter_seek;
    return s;
}

byte_stream* bstream_new_memory(const void* data, uint32_t size, bool writable)
{
    if (!data || size == 0)
        return nullptr;
    auto* b = static_cast<memory_backend*>(std::calloc(1, sizeof(memory_backend)));
    if (!b)
        return nullptr;
    b->magic = BSTREAM_MEMORY_MAGIC;
    // The const is cast away to share one struct; memory_write is attached only when the caller
    // says the buffer is writable.
    b->data = static_cast<uint8_t*>(const_cast<void*>(data));
    b->size = size;
    byte_stream* s = new_stream(b);
    if (!s)
        return nullptr;
    s->read = memory_read;
    if (writable)
        s->write = memory_write;
    s->position = memory_position;
    s->seek = memory_seek;
    return s;
}

int bstream_free(byte_stream* s)
{
    if (!valid(s))
        return hek_err::BAD_ARGUMENT;
    // Without a destroy operation nothing is released. Otherwise the stream is freed even if
    // destroy reports an error, so the pointer must not be used after this call.
    if (!s->destroy)
        return hek_err::BSTREAM_NO_OPERATION;
    int rc = s->destroy(s);
    s->magic = 0;
    std::free(s);
    return rc;
}

uint32_t bstream_read(byte_stream* s, void* buf, uint32_t len, int* code)
{
    if (!valid(s) || !buf || len == 0) {
        set_code(code, hek_err::BAD_ARGUMENT);
        return 0;
    }
    if (!s->read) {
        set_code(code, hek_err::BSTREAM_NO_OPERATION);
        return 0;
    }
    auto* out = static_cast<uint8_t*>(buf);
    // Pushed-back bytes go first: with 3 waiting and len 10, those 3 are copied and the backend is
    // asked for 7. The returned count includes them even when the backend then fails.
    uint32_t n = s->pushback_count < len ? s->pushback_count : len;
    if (n) {
        std::memcpy(out, s->pushback, n);
        s->pushback_count -= n;
        std::memmove(s->pushback, s->pushback + n, s->pushback_count);
    }
    // Must return here: the backend would otherwise be asked for 0 bytes, and its code could turn
    // a complete read into an error.
    if (n == len) {
        set_code(code, hek_err::OK);
        return n;
    }
    int rc = hek_err::OK;
    n += s->read(s, out + n, len - n, &rc);
    set_code(code, rc);
    return n;
}

uint32_t bstream_write(byte_stream* s, const void* buf, uint32_t len, int* code)
{
    if (!valid(s) || !buf || len == 0) {
        set_code(code, hek_err::BAD_ARGUMENT);
        return 0;
    }
    if (!s->write) {
        set_code(code, hek_err::BSTREAM_NO_OPERATION);
        return 0;
    }
    int rc = hek_err::OK;
    uint32_t n = s->write(s, buf, len, &rc);
    set_code(code, rc);
    return n;
}

// Reports the backend's current position: for a counter the bytes counted so far, for memory the
// offset, not the length of the buffer. Pushed-back bytes are not taken into account.
int bstream_size(byte_stream* s)
{
    if (!valid(s) || !s->position)
        return -1;
    return s->position(s);
}

int bstream_seek(byte_stream* s, uint32_t pos)
{
    if (!valid(s))
        return hek_err::BAD_ARGUMENT;
    if (!s->seek)
        return hek_err::BSTREAM_NO_OPERATION;
    // Pushed-back bytes belong to the old position. They are dropped even if the backend then
    // refuses the new one.
    s->pushback_count = 0;
    return s->seek(s, pos);
}

void bstream_unread(byte_stream* s, const void* bytes, uint32_t len)
{
    if (!valid(s) || !bytes || s->pushback_count > BSTREAM_PUSHBACK_SIZE)
        return;
    uint32_t room = BSTREAM_PUSHBACK_SIZE - s->pushback_count;
    // When the room is short, only the first bytes that fit are kept.
    uint32_t n = len < room ? len : room;
    if (n == 0)
        return;
    // Older bytes move back so that the newest are read first: unread "ab", then "cd", and the
    // next read gives "cdab".
    std::memmove(s->pushback + n, s->pushback, s->pushback_count);
    std::memcpy(s->pushback, bytes, n);
    s->pushback_count += n;
}

void bstream_unget_byte(byte_stream* s, uint8_t b) { bstream_unread(s, &b, 1); }

uint8_t bstream_get_byte(byte_stream* s)
{
    uint8_t b = 0;
    int rc = hek_err::OK;
    if (bstream_read(s, &b, 1, &rc) != 1 || rc != hek_err::OK)
        return 0;
    return b;
}

uint32_t bstream_put_byte(byte_stream* s, uint8_t b, int* code) { return bstream_write(s, &b, 1, code); }

// Ends at the end of data too, because the 0 returned there is not blank.
uint8_t bstream_next_nonblank(byte_stream* s)
{
    for (;;) {
        uint8_t c = bstream_get_byte(s);
        if (!is_blank(c))
            return c;
    }
}

void bstream_skip_line(byte_stream* s)
{
    for (;;) {
        uint8_t c = bstream_get_byte(s);
        // For a CR LF pair this stops after the CR; the LF left over is skipped as a blank by
        // bstream_next_nonblank.
        if (c == 0 || c == '\r' || c == '\n')
            return;
    }
}

// A '#' starts a comment that runs to the end of the line, so "  # note", a line feed and " x"
// give 'x'.
uint8_t bstream_next_token_char(byte_stream* s)
{
    for (;;) {
        uint8_t c = bstream_next_nonblank(s);
        if (c != '#')
            return c;
        bstream_skip_line(s);
    }
}

bool bstream_memory_peek(byte_stream* s, const uint8_t** data, uint32_t* avail)
{
    // Refuses while pushed-back bytes wait, since they come before the data that the pointer would
    // show. Comparing read with memory_read picks out the memory streams.
    if (!valid(s) || s->pushback_count || s->read != memory_read || !data || !avail)
        return false;
    memory_backend* b = memory_of(s);
    if (!b)
        return false;
    *data = b->data + b->position;
    *avail = b->size - b->position;
    return true;
}

bool bstream_memory_advance(byte_stream* s, int64_t delta)
{
    if (!valid(s) || s->read != memory_read)
        return false;
    memory_backend* b = memory_of(s);
    if (!b)
        return false;
    // Signed 64-bit arithmetic lets a step back past the start show up as a negative value; a
    // refused step leaves the position as it was.
    int64_t pos = int64_t(b->position) + delta;
    if (pos < 0 || pos > int64_t(b->size))
        return false;
    b->position = uint32_t(pos);
    return true;
}
