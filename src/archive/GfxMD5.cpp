/*
 * Hashes one block in a single pass through OpenSSL's EVP interface; a failure at any step returns
 * sixteen zero bytes.
 */
#include "GfxMD5.h"

#include <openssl/evp.h>

TMD5Digest MD5Digest(const void* Data, std::size_t Size) {
    TMD5Digest out{};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return out;
    unsigned int len = 0;
    if (EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1 || EVP_DigestUpdate(ctx, Data, Size) != 1 ||
        EVP_DigestFinal_ex(ctx, out.data(), &len) != 1 || len != out.size())
        out.fill(0);
    EVP_MD_CTX_free(ctx);
    return out;
}
