#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jdrank::platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// HMAC-SHA256 (RFC 2104) of `message` under `key`.
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Standard Base64 (RFC 4648, with "=" padding) of `bytes`.
std::string Base64(std::string_view bytes);

// The digest's bytes as a string, for Base64.
inline std::string DigestBytes(const Sha256Digest& digest) {
    return std::string(digest.begin(), digest.end());
}

}  // namespace jdrank::platform
