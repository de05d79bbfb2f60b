#include "platform/ini/replace_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace jdrank::platform {
namespace {

TEST(ReplaceFileContents, CreatesAndReplacesWithoutLeavingTemporaryFiles) {
    test::TempDir dir;
    const auto file = dir / "out.txt";
    ASSERT_TRUE(ReplaceFileContents(file, "first, longer content"));
    ASSERT_TRUE(ReplaceFileContents(file, std::string("a\0b", 3)));
    EXPECT_EQ(test::ReadFileBytes(file), std::string("a\0b", 3));
    ASSERT_TRUE(ReplaceFileContents(file, ""));
    EXPECT_EQ(test::ReadFileBytes(file), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ReplaceFileContents, AFailedWriteLeavesTheOldFile) {
    test::TempDir dir;
    EXPECT_FALSE(ReplaceFileContents(dir / "missing-folder" / "out.txt", "x"));
    const auto folder = dir / "folder";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "kept.txt") << "kept";
    EXPECT_FALSE(ReplaceFileContents(folder, "x"));
    EXPECT_EQ(test::ReadFileBytes(folder / "kept.txt"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace jdrank::platform
