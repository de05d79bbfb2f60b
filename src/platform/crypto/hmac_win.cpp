/*
 * Computes HMAC-SHA256 with Windows CNG: opens an HMAC provider, hashes the message under the key
 * and closes everything again.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include "platform/crypto/hmac.h"

namespace jdrank::platform {

namespace {

PUCHAR Bytes(std::string_view text) {
    static UCHAR none = 0;  // a valid pointer for zero bytes
    return text.empty() ? &none : reinterpret_cast<PUCHAR>(const_cast<char*>(text.data()));
}

}  // namespace

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
    Sha256Digest digest{};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // A non-zero status leaves the digest all zero, as does a failed hash creation below.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                    BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0)
        return digest;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, Bytes(key), static_cast<ULONG>(key.size()),
                         0) == 0) {
        BCryptHashData(hash, Bytes(message), static_cast<ULONG>(message.size()), 0);
        BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
        // The hash is destroyed before its provider is closed, as CNG requires.
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return digest;
}

}  // namespace jdrank::platform
