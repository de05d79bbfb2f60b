/*
 * Tells whether an administrator policy forbids the DevTools protocol for a browser program. The
 * program's file name picks a registry place, the reader looks up RemoteDebuggingAllowed there,
 * and only a value of exactly 0 yields a sentence to show.
 */
#include "browser/browser_policy.h"

#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"

namespace jdrank::browser {

std::optional<PolicyPlace> PolicyPlaceOf(const std::filesystem::path& program) {
    // Lower-cased so that an upper-case program name matches too; only the file name counts, not
    // the folder it sits in.
    const std::string name = platform::ascii::ToLower(platform::Utf8FromPath(program.filename()));
    if (name == "chrome.exe")
        return kChromePolicies;
    if (name == "msedge.exe")
        return kEdgePolicies;
    return std::nullopt;
}

std::string RemoteDebuggingForbidden(const std::filesystem::path& program,
                                     const PolicyReader& read) {
    const auto place = PolicyPlaceOf(program);
    if (!place)
        return {};
    const auto policy = read(place->key, kRemoteDebuggingPolicy);
    if (!policy || policy->value != 0)
        return {};
    return std::string(place->browser) + " 的管理策略 " + std::string(kRemoteDebuggingPolicy) +
           "（" + policy->hive + "\\" + std::string(place->key) +
           "）禁止远程调试，jdrank 无法通过这个浏览器读取页面。请让电脑的管理员取消这项策略，"
           "或在“设置”中把页面来源改为 HTTP 并使用 Cookie 文件。";
}

}  // namespace jdrank::browser
