/*
 * Checks HmacSha256 and Base64 against known vectors. Hex prints digests as lowercase text so the
 * expected values can be written as strings and failures read easily.
 */
#include "platform/crypto/hmac.h"

#include <gtest/gtest.h>

namespace jdrank::platform {
namespace {

// High nibble first, so a byte 0xb0 becomes "b0" and a 32-byte digest gives 64 characters.
std::string Hex(const Sha256Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// RFC 4231's test cases 1, 2 and 6 (a key longer than the block), and a key of zero bytes.
TEST(HmacTest, Rfc4231Vectors) {
    struct Case {
        std::string key, message, hex;
    };
    // The 131-byte key exceeds SHA-256's 64-byte block, so HMAC hashes it down first. The empty
    // key is padded to a block of zeros.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(HmacSha256(c.key, c.message)), c.hex) << c.message;
}

// RFC 4648's vectors, and bytes above 0x7F.
TEST(HmacTest, Base64Vectors) {
    // One leftover byte gives "==" and two give "=". The last two rows produce '/' and '+',
    // checking the standard alphabet rather than the URL-safe one.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\xFD", "//79"},
        {"\xFB\xEF", "++8="},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Base64(bytes), text) << text;
}

}  // namespace
}  // namespace jdrank::platform
