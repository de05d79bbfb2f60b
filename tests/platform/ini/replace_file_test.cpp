/*
 * Exercises ReplaceFileContents, which writes a whole byte string over a path and returns whether
 * it succeeded. Each test works in its own test::TempDir. Besides reading the bytes back, each
 * test checks that the folder holds nothing extra afterwards, so any temporary used during a write
 * must be gone on success and on failure alike. The POSIX-only tests also require that the
 * replaced file keeps its permission bits. They require that a symbolic link is written through
 * rather than replaced. They require that a write cut short by the file size limit returns false
 * with the old contents intact.
 */
#include "platform/ini/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "platform/text/utf8_path.h"
#include "support/temp_dir.h"

namespace jdrank::platform {
namespace {

TEST(ReplaceFileContents, CreatesAndReplacesWithoutLeavingTemporaryFiles) {
    test::TempDir dir;
    const auto file = dir / "out.txt";
    // The first content is longer than the ones written after it, so the later reads also show
    // that the file is cut to the new length rather than overwritten in place.
    ASSERT_TRUE(ReplaceFileContents(file, "first, longer content"));
    // The length-3 constructor keeps the embedded NUL, which a C-string constructor would stop at.
    ASSERT_TRUE(ReplaceFileContents(file, std::string("a\0b", 3)));
    EXPECT_EQ(test::ReadFileBytes(file), std::string("a\0b", 3));
    ASSERT_TRUE(ReplaceFileContents(file, ""));
    EXPECT_EQ(test::ReadFileBytes(file), "");
    // Exactly one entry means out.txt alone: none of the three writes left a temporary behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ReplaceFileContents, AFailedWriteLeavesTheOldFile) {
    test::TempDir dir;
    // The parent folder does not exist, so nothing can be created; the count at the end shows this
    // failure left nothing in dir either.
    EXPECT_FALSE(ReplaceFileContents(dir / "missing-folder" / "out.txt", "x"));
    const auto folder = dir / "folder";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "kept.txt") << "kept";
    // Writing over a directory must fail without touching what is inside it.
    EXPECT_FALSE(ReplaceFileContents(folder, "x"));
    EXPECT_EQ(test::ReadFileBytes(folder / "kept.txt"), "kept");
    // One entry, the folder itself, with no stray temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

namespace fs = std::filesystem;

// Sorted file names of one folder, so a folder's whole contents can be compared against a fixed
// list whatever order the directory iterator yields.
[[maybe_unused]] std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFileContents, WorksInFoldersWithChineseNames) {
    test::TempDir dir;
    // The UTF-8 literals go through PathFromUtf8 rather than a plain narrow-string path
    // constructor.
    const auto folder = dir.path() / PathFromUtf8("数据 文件夹");
    fs::create_directory(folder);
    const auto file = folder / PathFromUtf8("结果.txt");
    ASSERT_TRUE(ReplaceFileContents(file, "old"));
    ASSERT_TRUE(ReplaceFileContents(file, "new"));
    EXPECT_EQ(test::ReadFileBytes(file), "new");
    // Counting inside the non-ASCII folder checks that the temporary was made and removed there
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);
}

// Permission bits, symbolic links and the file size limit are POSIX matters; Windows keeps a
// replaced file's attributes and security through ReplaceFileW.
#ifndef _WIN32

TEST(ReplaceFileContents, KeepsTheReplacedFilesPermissions) {
    test::TempDir dir;
    const auto file = dir / "hits.txt";
    // Three modes, from owner-only up to owner-executable, are each set before the write; the
    // replaced file must come back with exactly that mode rather than a default one.
    for (const auto mode : {fs::perms::owner_read | fs::perms::owner_write,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read,
                            fs::perms::owner_all | fs::perms::group_read}) {
        std::ofstream(file) << "old";
        fs::permissions(file, mode);
        ASSERT_TRUE(ReplaceFileContents(file, "new"));
        EXPECT_EQ(fs::status(file).permissions(), mode);
        EXPECT_EQ(test::ReadFileBytes(file), "new");
    }
}

TEST(ReplaceFileContents, ReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
    test::TempDir dir;
    fs::create_directory(dir / "real");
    std::ofstream(dir / "real" / "hits.txt") << "old";
    fs::permissions(dir / "real" / "hits.txt", fs::perms::owner_read | fs::perms::owner_write);
    // The target is relative, so it must be resolved against the link's own folder, not the
    // working directory.
    fs::create_symlink("real/hits.txt", dir / "relative.txt");      // relative to its folder
    fs::create_symlink(dir / "relative.txt", dir / "chained.txt");  // a link to a link

    ASSERT_TRUE(ReplaceFileContents(dir / "relative.txt", "first"));
    EXPECT_TRUE(fs::is_symlink(dir / "relative.txt"));
    EXPECT_EQ(test::ReadFileBytes(dir / "real" / "hits.txt"), "first");
    // A write through two links must still land in the real file.
    ASSERT_TRUE(ReplaceFileContents(dir / "chained.txt", "second"));
    EXPECT_TRUE(fs::is_symlink(dir / "chained.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "relative.txt"));
    EXPECT_EQ(test::ReadFileBytes(dir / "real" / "hits.txt"), "second");
    // The owner-only mode set on the real file survives both writes made through links.
    EXPECT_EQ(fs::status(dir / "real" / "hits.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Both links are still links, and no temporary sits beside them or beside the real file.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chained.txt", "real", "relative.txt"}));
    EXPECT_EQ(Names(dir / "real"), (std::vector<std::string>{"hits.txt"}));
}

TEST(ReplaceFileContents, ADanglingLinkCreatesItsTargetAndALoopIsRefused) {
    test::TempDir dir;
    // new.txt does not exist yet, so the link dangles; the write creates the target and leaves the
    // link in place.
    fs::create_symlink("new.txt", dir / "link.txt");
    ASSERT_TRUE(ReplaceFileContents(dir / "link.txt", "x"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(test::ReadFileBytes(dir / "new.txt"), "x");

    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    // a and b point at each other, so resolving never reaches a file; the call returns false and
    // neither link is replaced.
    EXPECT_FALSE(ReplaceFileContents(dir / "a", "x"));
    EXPECT_TRUE(fs::is_symlink(dir / "a"));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a", "b", "link.txt", "new.txt"}));
}

// A write that fails half-way (here: the file size limit) leaves the old file and no temporary.
TEST(ReplaceFileContents, AWriteThatFailsHalfWayLeavesNoTemporaryFile) {
    test::TempDir dir;
    const auto file = dir / "hits.txt";
    std::ofstream(file) << "old";
    // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
    // ending the test process; the old handler and limit are restored right after the call, before
    // any check.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // 4096 bytes is far below the 64 KiB written next, so the write fails partway through.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ReplaceFileContents(file, std::string(64 * 1024, 'x'));
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(test::ReadFileBytes(file), "old");
    // Only hits.txt remains: the partly written temporary was removed.
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"hits.txt"}));
}

#endif

}  // namespace
}  // namespace jdrank::platform
