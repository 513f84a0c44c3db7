#pragma once

#include <cstddef>
#include <cstdint>

// Single gzip members (RFC 1952) held in memory. Returned buffers come from malloc; the caller
// releases them with free().

// Largest uncompressed size an incoming member may declare: caps what a member can make us
// allocate.
constexpr uint32_t GZIP_MAX_ISIZE = 8u * 1024 * 1024;
constexpr size_t GZIP_MAX_XLEN = 4096;
constexpr size_t GZIP_MAX_NAME = 2047;
constexpr size_t GZIP_MAX_COMMENT = 2048;
// Room a comment buffer must have: the longest comment and its NUL.
constexpr size_t GZIP_COMMENT_BUF_SIZE = GZIP_MAX_COMMENT + 1;

// zlib's crc32() (the gzip trailer's CRC-32), faster on long runs; 0 starts a fresh CRC.
uint32_t gzip_crc32(uint32_t crc, const void* data, size_t len);

// Levels of gzip_compress. The best is zlib's level 9, the form of settings files and packets
// since the first releases; the lower levels go through libdeflate, whose level 6 packs a tree
// text about as small in a sixth of the time.
constexpr int GZIP_LEVEL_FASTEST = 1;
constexpr int GZIP_LEVEL_BEST = 9;

// Packs data into a member (no name, MTIME 0, OS 0; XFL 2 at levels 8 and 9, 4 at the fastest,
// else 0). Returns nullptr and *out_len 0 for a length of 0, a missing out pointer, a level
// outside GZIP_LEVEL_FASTEST..GZIP_LEVEL_BEST or a packing failure.
uint8_t* gzip_compress(const void* data, size_t len, size_t* out_len, int level = GZIP_LEVEL_BEST);

// Whether the bytes begin like a member this module unpacks (ID1 ID2, deflate, no reserved
// flag) and are long enough for a header and a trailer. Says nothing of the rest.
bool gzip_has_member_header(const void* member, size_t len);

// Unpacks a member. A comment, when the member has one and `comment` is given, is copied there
// with its NUL (GZIP_COMMENT_BUF_SIZE bytes); otherwise `comment` is left empty. Returns nullptr
// with *out_len 0 for a damaged, truncated, empty or oversized member.
uint8_t* gzip_decompress(const void* member, size_t len, size_t* out_len, char* comment = nullptr);
