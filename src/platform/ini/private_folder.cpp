/*
 * Creates a folder and restricts it to the current user, and reports whether a path already is
 * such a folder. On POSIX the restriction replaces the mode with owner-only bits, and the check
 * compares the group and other bits and the owner with the effective user. On Windows it builds a
 * one-entry access list for the token's user and sets it as a protected list, while the check only
 * asks whether a folder stands there. MakePrivateFolder creates and then restricts;
 * PrivateFolderState and FolderModeText only read.
 */
#include "platform/ini/private_folder.h"

#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <aclapi.h>

#include <string>
#include <vector>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace jdrank::platform {

namespace {

#ifdef _WIN32
// The security identifier of the user this program runs as, in `buffer`; null when unknown.
PSID CurrentUser(std::vector<unsigned char>& buffer) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    // The first call, with no buffer, only reports the needed size; the second fills the buffer.
    // The returned identifier points into `buffer`, so the caller must keep it alive while using
    // it.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    const bool got = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return got ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid : nullptr;
}

bool RestrictToOwner(const std::filesystem::path& folder) {
    std::vector<unsigned char> buffer;
    const PSID user = CurrentUser(buffer);
    if (user == nullptr)
        return false;
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    // TRUSTEE_IS_SID makes this field carry the identifier pointer rather than a name.
    access.Trustee.ptstrName = static_cast<LPWSTR>(user);
    PACL acl = nullptr;
    // With no old list given, the new list holds only this one entry; it is allocated by the call
    // and released with LocalFree below.
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    std::wstring name = folder.wstring();
    // PROTECTED_DACL_SECURITY_INFORMATION stops entries from the parent folders from being
    // inherited into this list.
    const DWORD result =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return result == ERROR_SUCCESS;
}
#else
bool RestrictToOwner(const std::filesystem::path& folder) {
    std::error_code error;
    // Replace sets exactly 0700, dropping any group or other bits as well as setuid, setgid and
    // sticky.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return !error;
}
#endif

}  // namespace

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing file at the path fails the is_directory check and returns false.
    if (error || !std::filesystem::is_directory(folder, error))
        return false;
    return RestrictToOwner(folder);
}

FolderState PrivateFolderState(const std::filesystem::path& folder) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(folder, error);
    // Reading the status of a missing path may also set `error`, so not_found is tested first to
    // return Missing rather than NotAFolder.
    if (error || status.type() == std::filesystem::file_type::not_found)
        return status.type() == std::filesystem::file_type::not_found ? FolderState::Missing
                                                                      : FolderState::NotAFolder;
    // A symbolic link is not followed here, so a link to a folder counts as NotAFolder.
    if (status.type() != std::filesystem::file_type::directory)
        return FolderState::NotAFolder;
#ifdef _WIN32
    return FolderState::Private;
#else
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return FolderState::NotAFolder;
    // Mode 0750 has group bits 050, so it is Open; 0700 owned by the effective user is Private.
    const bool ownersOnly = (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    return ownersOnly && info.st_uid == ::geteuid() ? FolderState::Private : FolderState::Open;
#endif
}

std::string FolderModeText(const std::filesystem::path& folder) {
#ifdef _WIN32
    (void)folder;
    return {};
#else
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return {};
    char text[8];
    // A sticky mode of 01777 gives "1777" and 0700 gives "0700"; four digits and the terminator
    // fit the buffer.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
#endif
}

}  // namespace jdrank::platform
