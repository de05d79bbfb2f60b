#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the site shows that it does not answer: its login wall, its risk check, its soft block.
namespace jdrank::site {

// The login wall: a redirect toward the login host means the session is not logged in.
inline constexpr std::string_view kLoginHost = "passport.jd.com";
inline constexpr std::string_view kLoginPath = "/new/login.aspx";
// The risk check and its page.
inline constexpr std::string_view kRiskHost = "cfe.m.jd.com";
inline constexpr std::string_view kRiskPath = "/privatedomain/risk_handler/";
inline constexpr std::string_view kVerifyTitle = "京东验证";
inline constexpr std::string_view kShieldsSign = "JDR_shields";
// The soft block inside the script-built page.
inline constexpr std::string_view kSoftBlockClass = "_noDataCen_";
inline constexpr std::string_view kSoftBlockText = "抱歉由于访问频繁导致无法搜索，请稍后再试！";

// Why a response is a block, or nullopt when it is none: a redirect toward the login host, a
// 429, or a login, verification or rate-limit page. Such a page lists no product and names no
// shop; its title tells what it is, and so does the text of a small one.
std::optional<std::string> BlockReason(long status, std::string_view location,
                                       std::string_view body);

// The block an address leads to (a document request toward the login or risk host): "login",
// "verify"; nullopt for none.
std::optional<std::string> BlockOfAddress(std::string_view address);

}  // namespace jdrank::site
