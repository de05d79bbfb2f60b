/*
 * Checks the executable-memory helpers through their block counter. Empty code maps nothing, and a
 * null block releases nothing. A mapped block is counted until UnmapExecutable, can be called as a
 * function, and ends the process when written to.
 */
#include "platform/threading/executable_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace jdrank::platform {
namespace {

TEST(ExecutableMemory, EmptyCodeMapsNothingAndNullReleasesNothing) {
    const int before = MappedExecutableBlocks();
    EXPECT_EQ(MapExecutable({}), nullptr);
    UnmapExecutable(nullptr, 16);
    EXPECT_EQ(MappedExecutableBlocks(), before);
}

#if defined(__x86_64__)

// mov eax, 42; ret
constexpr std::array<std::byte, 6> kReturn42 = {std::byte{0xB8}, std::byte{42}, std::byte{0},
                                                std::byte{0},    std::byte{0},  std::byte{0xC3}};

TEST(ExecutableMemory, MappedCodeRunsAndIsCountedUntilReleased) {
    const int before = MappedExecutableBlocks();
    void* block = MapExecutable(kReturn42);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MappedExecutableBlocks(), before + 1);
    // The block is called as a function returning int, which holds only for x86-64 code, hence the
    // platform guard around these tests.
    EXPECT_EQ(reinterpret_cast<int (*)()>(block)(), 42);
    UnmapExecutable(block, kReturn42.size());
    EXPECT_EQ(MappedExecutableBlocks(), before);
}

TEST(ExecutableMemoryDeathTest, MappedCodeIsNotWritable) {
    // The threadsafe style runs the test binary again for the death check, so the block is mapped
    // anew in the child before the write there faults.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    void* block = MapExecutable(kReturn42);
    ASSERT_NE(block, nullptr);
    EXPECT_DEATH(*static_cast<volatile unsigned char*>(block) = 0x90, "");
    UnmapExecutable(block, kReturn42.size());
}

#endif

}  // namespace
}  // namespace jdrank::platform
