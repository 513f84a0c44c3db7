#pragma once

#include <cstddef>
#include <cstdint>

class QByteArray;

// AES-128 (FIPS-197) in ECB: every 16-byte block is enciphered by itself with the same key.
// Partial blocks are the caller's business; nothing is padded or chained.

constexpr size_t AES128_BLOCK_SIZE = 16;
constexpr size_t AES128_KEY_SIZE = 16;

// In place over count consecutive blocks; nothing happens for missing blocks or key or count 0.
void aes128_encrypt_ecb(void* blocks, const uint8_t* key, size_t count);
void aes128_decrypt_ecb(void* blocks, const uint8_t* key, size_t count);

// Enciphers the whole array; false (array untouched) unless its length is a non-zero multiple
// of 16 and a key is given. Copies that shared the array keep the plaintext.
bool aes128_encrypt_qbytes(const uint8_t* key, QByteArray& data);
