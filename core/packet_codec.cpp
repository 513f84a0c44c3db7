/*
 * Builds and takes apart the framed packets of the device link. Outgoing data is joined,
 * compressed if that helps, enciphered if a key is given, wrapped in header and CRC, and finally
 * escaped into a frame. Incoming bytes run the other way: packet_receiver_feed undoes the escaping
 * into the receiver's buffer, receiver_check judges the packet at fixed positions, and
 * packet_unpack_long checks, deciphers and inflates it for the callback. The receiver keeps its
 * state between calls, so a frame may arrive in pieces of any size. Compression comes before the
 * cipher when building, so unpacking must decipher first.
 */
#include "core/packet_codec.h"

#include "core/aes128.h"
#include "core/byte_order.h"
#include "core/crc32.h"
#include "core/error_codes.h"
#include "core/gzip_mem.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kKindShort = 0;
constexpr uint8_t kKindLong = 1;

inline bool is_special(uint8_t b)
{
    return (b & 0xFE) == PACKET_ESCAPE;  // 0x94 or 0x95
}

inline uint8_t kind_of(uint8_t byte0)
{
    // Drops the direction bit above and the two flag bits below: 0x87 gives 0x21 after the shift
    // and 1, the long kind, after the mask.
    return (byte0 >> 2) & 0x1F;
}

// First byte in [p, end) that needs escaping, or end. Eight bytes at a time: after XOR with
// 0x94 and clearing bit 0, exactly the bytes 0x94 and 0x95 are zero.
inline const uint8_t* find_special(const uint8_t* p, const uint8_t* end)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kEsc = 0x9494949494949494ull;
    constexpr uint64_t kNotBit0 = 0xFEFEFEFEFEFEFEFEull;
    while (end - p >= 8) {
        uint64_t w;
        // Copying the word avoids an unaligned read through a cast pointer.
        std::memcpy(&w, p, 8);
        const uint64_t y = (w ^ kEsc) & kNotBit0;
        // Subtracting one from each byte sets the high bit of a zero byte, and ~y discards bytes
        // whose high bit was already set. The test only says that the word holds a match; the byte
        // loop below finds its place, so the machine's byte order does not matter.
        if ((y - kOnes) & ~y & kHigh)
            break;
        p += 8;
    }
    while (p < end && !is_special(*p))
        ++p;
    return p;
}

// Writes 0x95 and the escaped packet to out (room for 1 + 2 * len); returns the frame length.
uint32_t frame_into(const uint8_t* p, uint32_t len, uint8_t* out)
{
    uint8_t* o = out;
    *o++ = PACKET_START;
    const uint8_t* end = p + len;
    while (p < end) {
        const uint8_t* run = p;
        p = find_special(p, end);
        if (p > run) {
            std::memcpy(o, run, size_t(p - run));
            o += p - run;
        }
        // Lowering the escaped byte by one keeps 0x95 out of the frame's body: 0x95 becomes 94 94
        // and 0x94 becomes 94 93. The packet bytes 01 95 02 are sent as 95 01 94 94 02.
        if (p < end) {
            *o++ = PACKET_ESCAPE;
            *o++ = uint8_t(*p++ - 1);
        }
    }
    return uint32_t(o - out);
}

// The largest length a caller may ask for: the stored length and packet_info::length are u16.
inline uint32_t clamp_max(uint32_t max_length)
{
    return max_length < PACKET_MAX_PAYLOAD ? max_length : PACKET_MAX_PAYLOAD;
}

// A body of cipher 1 deciphered into a new buffer: its n bytes and the CRC after them.
int decipher_body(const uint8_t* body, uint32_t body_len, uint32_t n, const uint8_t* key, uint8_t** plain)
{
    // The body must be exactly as long as n implies, CRC and padding included: n = 12 needs 16
    // bytes, n = 13 needs 32. This also keeps the CRC read below inside the buffer.
    if (!key || body_len != packet_encrypted_length(n) || body_len % AES128_BLOCK_SIZE)
        return hek_err::PACKET_BAD_CIPHER;
    auto* out = static_cast<uint8_t*>(std::malloc(body_len));
    if (!out)
        return hek_err::OUT_OF_MEMORY;
    // Deciphering works in place, so it runs on a copy and the caller's packet stays unchanged.
    std::memcpy(out, body, body_len);
    aes128_decrypt_ecb(out, key, body_len / AES128_BLOCK_SIZE);
    // Running this CRC over data followed by its own big-endian CRC gives 0. A wrong key therefore
    // shows up here as a checksum error.
    if (crc32_mpeg2(out, n + 4, CRC32_MPEG2_INIT) != 0) {
        std::free(out);
        return hek_err::CHECKSUM_ERROR;
    }
    *plain = out;
    return hek_err::OK;
}

// A gzip member inflated into a new payload of 1 to max_length bytes.
int inflate_body(const uint8_t* src, uint32_t src_len, uint32_t max_length, uint8_t** payload,
                 uint32_t* payload_len)
{
    // Bytes that are no member at all fail as such, before their "size" is believed.
    if (!gzip_has_member_header(src, src_len))
        return hek_err::NO_UNPACK;
    // ISIZE says what the member would make us allocate: refuse more than the caller takes
    // before inflating anything.
    if (get_u32_le(src + src_len - 4) > max_length)
        return hek_err::PACKET_BAD_LENGTH;
    size_t unpacked_len = 0;
    uint8_t* out = gzip_decompress(src, src_len, &unpacked_len);
    if (!out || unpacked_len == 0) {
        std::free(out);
        return hek_err::NO_UNPACK;
    }
    // The size checked earlier was only the member's own claim; the length really produced has to
    // fit as well.
    if (unpacked_len > max_length) {
        std::free(out);
        return hek_err::PACKET_BAD_LENGTH;
    }
    *payload = out;
    *payload_len = uint32_t(unpacked_len);
    return hek_err::OK;
}

// A stored body as the payload: the deciphered buffer itself (taken over from *plain) or a copy
// of the packet's bytes.
int store_body(const uint8_t* src, uint32_t src_len, uint32_t max_length, uint8_t** plain,
               uint8_t** payload, uint32_t* payload_len)
{
    if (src_len > max_length)
        return hek_err::PACKET_BAD_LENGTH;
    uint8_t* out = *plain;
    // Clearing *plain hands the buffer over; otherwise unpack_body would free the payload it is
    // about to return. The block still has the CRC and padding behind the payload, which the
    // reported length leaves out.
    if (out) {
        *plain = nullptr;
    } else {
        out = static_cast<uint8_t*>(std::malloc(src_len));
        if (!out)
            return hek_err::OUT_OF_MEMORY;
        std::memcpy(out, src, src_len);
    }
    // An empty payload (a deciphered n of 0) is delivered as none.
    if (src_len == 0) {
        std::free(out);
        out = nullptr;
    }
    *payload = out;
    *payload_len = src_len;
    return hek_err::OK;
}

// The body of `body_len` bytes (more than 0) deciphered, then inflated or taken as stored, by the
// transform byte's low (cipher) and high (compression) nibble.
int unpack_body(uint8_t transform, const uint8_t* body, uint32_t body_len, uint32_t n,
                const uint8_t* key, uint32_t max_length, uint8_t** payload, uint32_t* payload_len)
{
    const uint8_t cipher = transform & 0x0F;
    const uint8_t compression = transform >> 4;
    uint8_t* plain = nullptr;  // deciphered body, owned here
    const uint8_t* src = body;
    uint32_t src_len = body_len;
    if (cipher == 1) {
        if (const int rc = decipher_body(body, body_len, n, key, &plain); rc != hek_err::OK)
            return rc;
        src = plain;
        // From here on only the payload counts; the CRC and padding after it are cut off.
        src_len = n;
    } else if (cipher != 0) {
        return hek_err::PACKET_BAD_CIPHER;
    }
    // Stays in force for a compression nibble other than 0 and 1.
    int rc = hek_err::PACKET_BAD_COMPRESSION;
    if (compression == 1)
        rc = inflate_body(src, src_len, max_length, payload, payload_len);
    else if (compression == 0)
        rc = store_body(src, src_len, max_length, &plain, payload, payload_len);
    // Frees the deciphered copy after inflating or a failure; it is null when there was no cipher
    // or store_body took it over.
    std::free(plain);
    return rc;
}

}  // namespace

void packet_free(void* p)
{
    std::free(p);
}

void packet_build_short(uint32_t direction, uint32_t address, uint8_t param_b, uint8_t param_a,
                        const uint8_t* data, uint32_t* out_len, uint8_t* out)
{
    if (!out_len)
        return;
    *out_len = 0;
    if (!data || !out)
        return;
    uint8_t p[PACKET_SHORT_SIZE];
    // Kind 0 with the low bits set to 1 is the only short form receiver_check accepts. The lowest
    // bit of direction lands in bit 7: 0x01 from the host, 0x81 from a device.
    p[0] = uint8_t(direction << 7) | 0x01;
    put_u32_be(p + 1, address);
    p[5] = PACKET_SHORT_MARK;
    p[6] = param_a;
    p[7] = param_b;
    std::memcpy(p + 8, data, 3);
    uint8_t x = 0;
    // The last byte is the XOR of the first eleven, so the XOR of all twelve is 0, which is what
    // the receiver tests.
    for (int i = 0; i < 11; ++i)
        x ^= p[i];
    p[11] = x;
    *out_len = frame_into(p, PACKET_SHORT_SIZE, out);
}

int packet_short_fields(const uint8_t* packet, uint32_t* address, uint8_t* param_b,
                        uint8_t* param_a, uint8_t* data)
{
    // Only the pointer is checked here. The mark and XOR byte are tested by receiver_check before
    // it delivers a short packet.
    if (!packet)
        return hek_err::BAD_ARGUMENT;
    if (address)
        *address = get_u32_be(packet + 1);
    if (param_b)
        *param_b = packet[7];
    if (param_a)
        *param_a = packet[6];
    if (data)
        std::memcpy(data, packet + 8, 3);
    return hek_err::OK;
}

int packet_build_long(packet_builder* b)
{
    if (!b)
        return hek_err::BAD_ARGUMENT;
    // Cleared before any check, so a failed build leaves no output. An earlier frame is not freed
    // here; the caller must release it before reusing the builder.
    b->out = nullptr;
    b->out_len = 0;
    // Each pointer must come with a non-zero length and the reverse, and part2 cannot stand
    // without part1.
    if (bool(b->part1) != (b->part1_len != 0) || bool(b->part2) != (b->part2_len != 0)
        || (b->part2 && !b->part1))
        return hek_err::BAD_ARGUMENT;
    // Summed in 64 bits because two large lengths could wrap in 32 and pass the range check:
    // 0xFFFFFFFF + 5 would become 4.
    const uint64_t total = uint64_t(b->part1_len) + b->part2_len;
    if (total < PACKET_MIN_PAYLOAD || total > PACKET_MAX_PAYLOAD)
        return hek_err::PACKET_BAD_LENGTH;
    uint32_t n = uint32_t(total);

    // Header, the largest body (enciphered form) and the trailing CRC.
    const uint32_t capacity = PACKET_HEADER_SIZE + packet_encrypted_length(n) + 4;
    // Sized from the uncompressed length. Compression is kept only when it shortens the body, so
    // this stays large enough for all later steps.
    auto* work = static_cast<uint8_t*>(std::malloc(capacity));
    if (!work)
        return hek_err::OUT_OF_MEMORY;
    uint8_t* body = work + PACKET_HEADER_SIZE;
    std::memcpy(body, b->part1, b->part1_len);
    if (b->part2_len)
        std::memcpy(body + b->part1_len, b->part2, b->part2_len);

    uint8_t transform = 0;
    if (b->compress && n >= PACKET_COMPRESS_MIN) {
        size_t zlen = 0;
        uint8_t* z = gzip_compress(body, n, &zlen);
        if (!z || zlen == 0) {
            std::free(z);
            std::free(work);
            return hek_err::NO_COMPRESS;
        }
        // A member that is no smaller is thrown away; the payload then goes out as stored, with
        // the gzip bit clear.
        if (zlen < n) {
            std::memcpy(body, z, zlen);
            n = uint32_t(zlen);
            transform |= PACKET_GZIP;
        }
        std::free(z);
    }

    uint32_t body_len = n;
    if (b->key) {
        // With n = 20 the body grows to 32 bytes: payload in 0 to 19, its CRC in 20 to 23, zeros
        // in 24 to 31, then two cipher blocks. The CRC must be taken before enciphering, since the
        // receiver checks it on the deciphered bytes.
        body_len = packet_encrypted_length(n);
        put_u32_be(body + n, crc32_mpeg2(body, n, CRC32_MPEG2_INIT));
        std::memset(body + n + 4, 0, body_len - n - 4);
        aes128_encrypt_ecb(body, b->key, body_len / AES128_BLOCK_SIZE);
        transform |= PACKET_AES128;
    }

    // A long packet from the host that asks for an acknowledgement but no reply starts with 0x06:
    // kind 1 in bit 2 and the flag in bit 1.
    work[0] = uint8_t(b->direction << 7) | uint8_t(kKindLong << 2)
              | uint8_t((b->ack_requested & 1) << 1) | uint8_t(b->reply_requested & 1);
    put_u32_be(work + 1, b->address);
    work[5] = transform;
    put_u16_be(work + 6, b->id);
    put_u16_be(work + 8, b->second_id);
    // This is the length after compression but before CRC and padding; the receiver derives the
    // packet's full size from it and the transform byte.
    put_u16_be(work + 10, uint16_t(n));
    const uint32_t plen = PACKET_HEADER_SIZE + body_len;
    // Covers the finished header and the body as sent, so it must come after the transform and
    // length are written.
    put_u32_be(work + plen, crc32_mpeg2(work, plen, CRC32_MPEG2_INIT));

    // Room for the worst case, in which each byte is escaped, plus the start byte.
    auto* out = static_cast<uint8_t*>(std::malloc(2 * size_t(plen + 4) + 1));
    if (!out) {
        std::free(work);
        return hek_err::OUT_OF_MEMORY;
    }
    const uint32_t flen = frame_into(work, plen + 4, out);
    std::free(work);
    // If shrinking fails, the larger block is still valid and is kept.
    if (auto* shrunk = static_cast<uint8_t*>(std::realloc(out, flen)))
        out = shrunk;
    b->out = out;
    b->out_len = flen;
    return hek_err::OK;
}

int packet_build_long_prefixed(packet_builder* b, uint32_t prefix, const uint8_t* data,
                               uint32_t length)
{
    if (!b)
        return hek_err::BAD_ARGUMENT;
    b->out = nullptr;
    b->out_len = 0;
    // No data is allowed: the four prefix bytes alone already meet PACKET_MIN_PAYLOAD.
    if (bool(data) != (length != 0))
        return hek_err::BAD_ARGUMENT;
    const uint8_t* part1 = b->part1;
    const uint32_t part1_len = b->part1_len;
    const uint8_t* part2 = b->part2;
    const uint32_t part2_len = b->part2_len;
    const uint32_t direction = b->direction;
    uint8_t head[4];
    put_u32_be(head, prefix);
    b->part1 = head;
    b->part1_len = 4;
    b->part2 = data;
    b->part2_len = length;
    b->direction = 0;
    const int rc = packet_build_long(b);
    // Restored on failure too. part1 must not keep pointing at head, which ends with this call.
    b->part1 = part1;
    b->part1_len = part1_len;
    b->part2 = part2;
    b->part2_len = part2_len;
    b->direction = direction;
    return rc;
}

int packet_unpack_long(const uint8_t* packet, uint32_t length, uint32_t max_length,
                       const uint8_t* key, uint8_t** data, packet_info** info)
{
    if (data)
        *data = nullptr;
    if (info)
        *info = nullptr;
    // The minimum length guarantees that the header fields and the trailing CRC can be read.
    if (!packet || !data || !info || length < uint32_t(PACKET_OVERHEAD))
        return hek_err::BAD_ARGUMENT;
    // The range includes the packet's own CRC, so an intact packet gives 0. This comes before the
    // header fields are used.
    if (crc32_mpeg2(packet, length, CRC32_MPEG2_INIT) != 0)
        return hek_err::CHECKSUM_ERROR;
    max_length = clamp_max(max_length);
    const uint8_t transform = packet[5];
    const uint32_t n = get_u16_be(packet + 10);
    const uint8_t* body = packet + PACKET_HEADER_SIZE;
    const uint32_t body_len = length - PACKET_OVERHEAD;

    uint8_t* payload = nullptr;
    uint32_t payload_len = 0;
    // A packet of just header and CRC succeeds with a null payload; its transform byte is not
    // looked at.
    if (body_len > 0) {
        const int rc = unpack_body(transform, body, body_len, n, key, max_length, &payload, &payload_len);
        if (rc != hek_err::OK)
            return rc;
    }

    // The outputs are set only once both allocations exist, so a failure here frees the payload
    // and leaves them null.
    auto* pi = static_cast<packet_info*>(std::malloc(sizeof(packet_info)));
    if (!pi) {
        std::free(payload);
        return hek_err::OUT_OF_MEMORY;
    }
    pi->id = get_u16_be(packet + 6);
    pi->second_id = get_u16_be(packet + 8);
    // Fits in 16 bits because max_length was clamped above.
    pi->length = uint16_t(payload_len);
    pi->ack_requested = (packet[0] >> 1) & 1;
    pi->reply_requested = packet[0] & 1;
    pi->address = get_u32_be(packet + 1);
    *data = payload;
    *info = pi;
    return hek_err::OK;
}

packet_receiver* packet_receiver_new(uint32_t address_filter, int device_side,
                                     uint32_t max_length, packet_callback callback,
                                     void* user_data)
{
    auto* r = static_cast<packet_receiver*>(std::malloc(sizeof(packet_receiver)));
    if (!r)
        return nullptr;
    r->max_length = clamp_max(max_length);
    // Holds the largest packet the header check lets through: a max_length of 100 gives 112 + 16 =
    // 128 bytes. Even a max_length of 0 leaves 32, enough for a header or a short packet.
    r->buffer = static_cast<uint8_t*>(
        std::malloc(packet_encrypted_length(r->max_length) + PACKET_OVERHEAD));
    if (!r->buffer) {
        std::free(r);
        return nullptr;
    }
    r->magic = PACKET_RECEIVER_MAGIC;
    r->position = -1;
    r->expected = -1;
    r->address_filter = address_filter;
    r->device_side = device_side;
    r->escape_pending = 0;
    r->callback = callback;
    r->user_data = user_data;
    std::memset(r->key, 0, sizeof r->key);
    return r;
}

namespace {

// Called when position reached expected; returns 1 when a long packet was delivered.
int receiver_check(packet_receiver* r)
{
    uint8_t* buf = r->buffer;
    // First of three checkpoints, reached after byte 0. Refusing here sets the receiver idle, so
    // the rest of an unwanted frame is skipped up to the next start byte.
    if (r->position == 1) {
        const bool from_device = buf[0] & 0x80;
        const uint8_t kind = kind_of(buf[0]);
        if (from_device != (r->device_side == 0)
            || !(kind == kKindLong || (kind == kKindShort && (buf[0] & 3) == 1))) {
            r->position = r->expected = -1;
            return 0;
        }
        r->expected = PACKET_HEADER_SIZE;
        return 0;
    }
    // Twelve bytes are a whole short packet or the header of a long one. A complete long packet
    // has at least 20, so this position is never mistaken for its end.
    if (r->position == PACKET_HEADER_SIZE) {
        const uint32_t address = get_u32_be(buf + 1);
        if (address != PACKET_BROADCAST && address != r->address_filter
            && r->address_filter != PACKET_BROADCAST) {
            r->position = r->expected = -1;
            return 0;
        }
        if (kind_of(buf[0]) == kKindShort) {
            // Short packets go to the callback but are not counted, hence the 0 returned even
            // after delivery.
            r->position = r->expected = -1;
            uint8_t x = 0;
            for (int i = 0; i < PACKET_SHORT_SIZE; ++i)
                x ^= buf[i];
            if (buf[5] != PACKET_SHORT_MARK || x != 0 || !r->callback)
                return 0;
            auto* copy = static_cast<uint8_t*>(std::malloc(PACKET_SHORT_SIZE));
            if (!copy)
                return 0;
            std::memcpy(copy, buf, PACKET_SHORT_SIZE);
            r->callback(nullptr, copy, r->user_data);
            return 0;
        }
        const uint8_t transform = buf[5];
        const uint32_t n = get_u16_be(buf + 10);
        // The bound on n is what keeps later bytes inside the buffer, which was sized from the
        // same max_length.
        if ((transform >> 4) > 1 || (transform & 0x0F) > 1 || n < PACKET_MIN_PAYLOAD
            || n > r->max_length) {
            r->position = r->expected = -1;
            return 0;
        }
        // A length of 20 gives 36 bytes in all when plain and 32 + 16 = 48 when enciphered.
        r->expected = int((transform & PACKET_AES128) ? packet_encrypted_length(n) : n)
                      + PACKET_OVERHEAD;
        return 0;
    }
    // The whole long packet is in.
    const uint32_t length = uint32_t(r->position);
    r->position = r->expected = -1;
    // The callback takes ownership of what is delivered, so without one nothing is unpacked.
    if (!r->callback)
        return 0;
    uint8_t* data = nullptr;
    packet_info* info = nullptr;
    if (packet_unpack_long(buf, length, r->max_length, r->key, &data, &info) != hek_err::OK)
        return 0;
    // The callback must not free the receiver, because packet_receiver_feed goes on using it while
    // bytes remain.
    r->callback(info, data, r->user_data);
    return 1;
}

}  // namespace

int packet_receiver_feed(packet_receiver* r, const uint8_t* bytes, uint32_t count)
{
    if (!r || r->magic != PACKET_RECEIVER_MAGIC || !bytes || count == 0)
        return 0;
    int delivered = 0;
    const uint8_t* p = bytes;
    const uint8_t* const end = bytes + count;
    while (p < end) {
        if (r->position < 0) {
            // Outside a frame only a start byte matters.
            p = static_cast<const uint8_t*>(std::memchr(p, PACKET_START, size_t(end - p)));
            if (!p)
                break;
        }
        uint8_t b = *p++;
        // Tested before the pending escape: a raw 0x95 occurs only at the start of a frame, so it
        // drops any partial packet and begins anew.
        if (b == PACKET_START) {
            r->position = 0;
            r->expected = 1;
            r->escape_pending = 0;
            continue;
        }
        // The flag lives in the receiver because an escape and its byte may arrive in different
        // calls.
        if (r->escape_pending) {
            b = uint8_t(b + 1);
            r->escape_pending = 0;
        } else if (b == PACKET_ESCAPE) {
            r->escape_pending = 1;
            continue;
        }
        uint8_t* buf = r->buffer;
        // Inside a frame position stays below expected, as each check either raises expected or
        // goes idle; this keeps the store below within the buffer.
        int pos = r->position;
        buf[pos++] = b;
        // Plain bytes up to the next check go in without the per-byte state steps.
        const int want = r->expected;
        // The run is cut at the next checkpoint so that no check is jumped over, and it ends
        // before a start or escape byte, which the loop's head must handle.
        if (pos < want && p < end) {
            const uint8_t* stop = end - p > want - pos ? p + (want - pos) : end;
            const uint8_t* q = find_special(p, stop);
            std::memcpy(buf + pos, p, size_t(q - p));
            pos += int(q - p);
            p = q;
        }
        // Stored first because receiver_check reads the position and may change it.
        r->position = pos;
        if (pos == want)
            delivered += receiver_check(r);
    }
    return delivered;
}

void packet_receiver_reset(packet_receiver* r)
{
    if (!r || r->magic != PACKET_RECEIVER_MAGIC)
        return;
    // Drops a partial packet but keeps the filter, callback, key and buffer, so feeding can go on
    // at the next start byte.
    r->position = -1;
    r->expected = -1;
    r->escape_pending = 0;
}

void packet_receiver_free(packet_receiver* r)
{
    if (!r || r->magic != PACKET_RECEIVER_MAGIC)
        return;
    r->magic = 0;
    // The buffer goes first, since its pointer lives in the struct freed last.
    std::free(r->buffer);
    r->buffer = nullptr;
    std::free(r);
}
