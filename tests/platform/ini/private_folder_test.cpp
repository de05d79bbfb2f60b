/*
 * Checks MakePrivateFolder, which creates a folder and any missing parents, or takes an existing
 * one, and leaves it open only to the current user without removing its contents. On Windows,
 * privacy is judged from the folder's access list; elsewhere the mode must be exactly owner read,
 * write and execute. The POSIX-only test covers PrivateFolderState and FolderModeText, which
 * report on a path without changing it. The last test shows that a file where a folder should be,
 * or above it, makes the call fail.
 */
#include "platform/ini/private_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text/utf8_path.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>
#endif

namespace jdrank::platform {
namespace {

#ifdef _WIN32
// Whether only the current user may open `folder`: a protected access list (nothing comes from
// the folders above) with one entry, allowing that user everything, passed on to what is inside.
::testing::AssertionResult OnlyTheOwnerMayEnter(const std::filesystem::path& folder) {
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = folder.wstring();
    // GetNamedSecurityInfoW takes a non-const wide path, hence the copy. acl points into
    // descriptor, which is released with LocalFree at the end.
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return ::testing::AssertionFailure() << "no security information";
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // The protected flag lives in the descriptor's control bits, not in the access list.
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    // The first call only reports the size needed; the second fills the buffer with the TOKEN_USER
    // whose SID is compared below.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    ACCESS_ALLOWED_ACE* ace = nullptr;
    // When the list is not exactly one entry, the failure message lists each entry's type, hex
    // mask and SID string, showing who else is granted access.
    if (acl == nullptr || acl->AceCount != 1 || !GetAce(acl, 0, reinterpret_cast<void**>(&ace))) {
        result = ::testing::AssertionFailure() << "entries:";
        for (DWORD i = 0; acl != nullptr && i < acl->AceCount; ++i) {
            ACCESS_ALLOWED_ACE* entry = nullptr;
            LPWSTR sid = nullptr;
            if (GetAce(acl, i, reinterpret_cast<void**>(&entry)) &&
                ConvertSidToStringSidW(&entry->SidStart, &sid)) {
                result << " type " << int{entry->Header.AceType} << " mask " << std::hex
                       << entry->Mask << std::dec << " " << Utf8FromPath(sid) << ";";
                // ConvertSidToStringSidW allocates the string, and LocalFree releases it.
                LocalFree(sid);
            }
        }
    } else if ((control & SE_DACL_PROTECTED) == 0) {
        result = ::testing::AssertionFailure() << "the access list is not protected";
    } else if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE ||
               !EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) ||
               (ace->Header.AceFlags & (CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE)) !=
                   (CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE)) {
        result = ::testing::AssertionFailure() << "the entry is not the user's";
    }
    LocalFree(descriptor);
    return result;
}
#else
::testing::AssertionResult OnlyTheOwnerMayEnter(const std::filesystem::path& folder) {
    // Must equal 0700 exactly: any group or other bit, or a sticky or set-id bit, fails, and the
    // mode is printed in octal.
    const auto permissions = std::filesystem::status(folder).permissions();
    if (permissions == std::filesystem::perms::owner_all)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::oct << static_cast<int>(permissions);
}
#endif

// A new folder (its parents too, one with a Chinese name) and an existing one that others
// could read both end private.
TEST(PrivateFolderTest, NewAndExistingFoldersBecomePrivate) {
    test::TempDir root;
    // Two missing levels are created. PathFromUtf8 carries the Chinese name correctly on Windows
    // too, and only the deepest folder is checked.
    const auto created = root.path() / PathFromUtf8("数据/browser-profile");
    ASSERT_TRUE(MakePrivateFolder(created));
    EXPECT_TRUE(std::filesystem::is_directory(created));
    EXPECT_TRUE(OnlyTheOwnerMayEnter(created));

    const auto existing = root.path() / "existing";
    std::filesystem::create_directory(existing);
    // A file placed inside beforehand shows that making the folder private keeps what is in it.
    std::ofstream(existing / "Cookies") << "kept";
    ASSERT_TRUE(MakePrivateFolder(existing));
    EXPECT_TRUE(OnlyTheOwnerMayEnter(existing));
    EXPECT_TRUE(std::filesystem::exists(existing / "Cookies"));
}

#ifndef _WIN32
// How a path stands, read without changing it: an existing folder others may enter stays as it
// is (the browser profile refuses it instead of changing it).
TEST(PrivateFolderTest, TheStateOfAFolderIsReadWithoutChangingIt) {
    test::TempDir root;
    const auto open = root.path() / "open";
    std::filesystem::create_directory(open);
    // Everyone may do everything, plus the sticky bit: mode 1777. The equality check after the
    // loop shows that reading the state changed nothing.
    const auto mode = std::filesystem::perms::all | std::filesystem::perms::sticky_bit;
    std::filesystem::permissions(open, mode);
    const auto own = root.path() / "own";
    std::filesystem::create_directory(own);
    std::filesystem::permissions(own, std::filesystem::perms::owner_all);
    std::ofstream(root.path() / "file") << "x";
    const struct {
        std::filesystem::path path;
        FolderState state;
    } cases[] = {{root.path() / "missing", FolderState::Missing},
                 {own, FolderState::Private},
                 {open, FolderState::Open},
                 {root.path() / "file", FolderState::NotAFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(PrivateFolderState(c.path), c.state);
    }
    EXPECT_EQ(std::filesystem::status(open).permissions(), mode);
    EXPECT_EQ(FolderModeText(open), "1777");
}
#endif

TEST(PrivateFolderTest, AFileInTheWayFails) {
    test::TempDir root;
    std::ofstream(root.path() / "file") << "x";
    EXPECT_FALSE(MakePrivateFolder(root.path() / "file"));
    // A regular file as a parent also fails, since nothing can be created below a file.
    EXPECT_FALSE(MakePrivateFolder(root.path() / "file" / "below"));
}

}  // namespace
}  // namespace jdrank::platform
