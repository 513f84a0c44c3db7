#include "core/aes128.h"

#include <QByteArray>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace {

struct CtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One key schedule per call, dropped with the context. Returns false only when libcrypto
// cannot set up the cipher (out of memory); `out` may be `in`.
bool run_ecb(bool encrypt, const uint8_t* key, const uint8_t* in, uint8_t* out, size_t count)
{
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr,
                                  encrypt ? 1 : 0)
                    != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // EVP takes int lengths: feed very long runs in whole-block pieces.
    constexpr size_t kMaxPiece = (size_t(INT_MAX) / AES128_BLOCK_SIZE) * AES128_BLOCK_SIZE;
    size_t bytes = count * AES128_BLOCK_SIZE;
    while (bytes) {
        const size_t piece = bytes < kMaxPiece ? bytes : kMaxPiece;
        int outl = 0;
        if (EVP_CipherUpdate(ctx.get(), out, &outl, in, int(piece)) != 1 || size_t(outl) != piece)
            return false;
        in += piece;
        out += piece;
        bytes -= piece;
    }
    return true;
}

}  // namespace

void aes128_encrypt_ecb(void* blocks, const uint8_t* key, size_t count)
{
    if (!blocks || !key || !count)
        return;
    auto* p = static_cast<uint8_t*>(blocks);
    run_ecb(true, key, p, p, count);
}

void aes128_decrypt_ecb(void* blocks, const uint8_t* key, size_t count)
{
    if (!blocks || !key || !count)
        return;
    auto* p = static_cast<uint8_t*>(blocks);
    run_ecb(false, key, p, p, count);
}

bool aes128_encrypt_qbytes(const uint8_t* key, QByteArray& data)
{
    const qsizetype n = data.size();
    if (!key || n <= 0 || n % qsizetype(AES128_BLOCK_SIZE))
        return false;
    // A fresh array: copies sharing the old data keep it, and a failure leaves `data` whole.
    QByteArray out(n, Qt::Uninitialized);
    if (!run_ecb(true, key, reinterpret_cast<const uint8_t*>(data.constData()),
                 reinterpret_cast<uint8_t*>(out.data()), size_t(n) / AES128_BLOCK_SIZE))
        return false;
    data = std::move(out);
    return true;
}
