/*
 * Checks a folder before the browser uses it as its profile. The folder's state decides whether it
 * is created, used or refused with a sentence to show. A private folder is then also refused when
 * Chromium's lock in it names a live process on this machine.
 */
#include "browser/browser_profile.h"

#include <system_error>

#include "platform/ini/private_folder.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"

namespace jdrank::browser {

namespace {

// Chromium's lock in a profile it runs on: a symbolic link to "MACHINE-PID" (not on Windows,
// where the lock is a file held open).
constexpr const char* kLockName = "SingletonLock";

}  // namespace

std::optional<long> ProfileHolder(const std::filesystem::path& folder) {
    std::error_code error;
    // On error read_symlink yields an empty path, so no dash is found; a lock that is a plain
    // file, not a link, also gives an error here.
    const std::string target = std::filesystem::read_symlink(folder / kLockName, error).string();
    const auto dash = target.rfind('-');
    if (error || dash == std::string::npos || dash + 1 == target.size())
        return std::nullopt;
    const std::string digits = target.substr(dash + 1);
    // At most nine digits keep stol within a 32-bit long; e.g. "host-1234" gives dash 4 and pid
    // 1234.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return std::nullopt;
    const long pid = std::stol(digits);
    if (target.substr(0, dash) != platform::HostName() || !platform::ProcessRunning(pid))
        return std::nullopt;  // a lock left behind, or of another machine sharing the folder
    return pid;
}

std::optional<std::string> PrepareProfile(const std::filesystem::path& folder) {
    const std::string name = platform::Utf8FromPath(folder);
    switch (platform::PrivateFolderState(folder)) {
        case platform::FolderState::Missing:
            if (!platform::MakePrivateFolder(folder))
                return "无法创建浏览器配置文件夹 " + name;
            return std::nullopt;
        case platform::FolderState::NotAFolder:
            return "浏览器配置文件夹 " + name +
                   " 不是文件夹（那里是一个文件）：请给出一个文件夹的路径";
        case platform::FolderState::Open:
            return "浏览器配置文件夹 " + name + " 不是私有的（权限 " +
                   platform::FolderModeText(folder) +
                   "，其他用户也能进入），而其中会保存京东的登录会话；已有的文件夹不会被改动，"
                   "请改用一个新的文件夹，或自行把它的权限改为 0700";
        case platform::FolderState::Private:
            break;
    }
    // Reached only for a private folder, whether it already existed or was just made.
    if (const auto holder = ProfileHolder(folder))
        return "浏览器配置文件夹 " + name + " 正被另一个运行中的浏览器使用（进程 " +
               std::to_string(*holder) + "）：请先关闭那个浏览器，或改用其他文件夹";
    return std::nullopt;
}

}  // namespace jdrank::browser
