/*
 * Round-trips values through WriteSecret and ReadSecret against the platform's secret store, using
 * names that begin with "test". Writing an empty value removes the entry, after which ReadSecret
 * reports the store as available but holds no value. On POSIX the store is reached over the D-Bus
 * session bus, and without it both calls report failure.
 */
#include "platform/secrets/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace jdrank::platform {
namespace {

// Kept, read back, replaced and removed; names do not mix.
TEST(SecretStoreTest, KeepsReplacesAndRemovesASecret) {
    // The value mixes punctuation, a space and non-ASCII text, so it must be kept byte for byte.
    const std::string value = "https://oapi.dingtalk.com/robot/send?access_token=t0k3n 密钥";
    ASSERT_TRUE(WriteSecret("test webhook", value));
    ASSERT_TRUE(WriteSecret("test other", "other"));
    SecretRead read = ReadSecret("test webhook");
    EXPECT_TRUE(read.storeAvailable);
    EXPECT_EQ(read.value, value);
    ASSERT_TRUE(WriteSecret("test webhook", "SECnew"));
    EXPECT_EQ(ReadSecret("test webhook").value, "SECnew");
    EXPECT_EQ(ReadSecret("test other").value, "other");
    // An empty value removes the entry instead of storing it, so the read below holds no value at
    // all.
    ASSERT_TRUE(WriteSecret("test webhook", ""));
    read = ReadSecret("test webhook");
    EXPECT_TRUE(read.storeAvailable);
    EXPECT_FALSE(read.value);
    EXPECT_FALSE(ReadSecret("never kept").value);
    // Removes the second entry too, so later runs start from nothing.
    EXPECT_TRUE(WriteSecret("test other", ""));
}

#ifndef _WIN32
// Without a session bus there is no store: said at once, nothing kept.
TEST(SecretStoreTest, WithoutASessionBusThereIsNoStore) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with_keyring.sh";
    const std::string kept = bus;
    // With the variable unset the store cannot be reached; it is put back afterwards so that later
    // tests still find the bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(ReadSecret("test webhook").storeAvailable);
    EXPECT_FALSE(WriteSecret("test webhook", "x"));
    setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}
#endif

}  // namespace
}  // namespace jdrank::platform
