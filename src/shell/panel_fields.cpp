/*
 * Holds the rules behind the kPanelFields table, each turning the text typed into a panel edit box
 * into the text kept, or rejecting it. Number rules rebuild their text from the parsed value, the
 * time rule pads to two digits, and the address rules trim the text and reject it when the
 * matching Problem function gives words. The Problem functions also give the message to show, so a
 * front end can call them first and the rule after.
 */
#include "shell/panel_fields.h"

#include <cstdio>

#include "history/alert_webhook.h"
#include "history/store_factory.h"
#include "platform/text/ascii_text.h"
#include "search/text_number.h"

namespace jdrank {

namespace {

// Range checking is left to WholeNumberIn. The kept text is rebuilt with std::to_string, so it is
// the number as written there, not as typed.
std::optional<std::string> NumberIn(std::string_view typed, int min, int max) {
    if (const auto number = WholeNumberIn(typed, min, max))
        return std::to_string(*number);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> TimeOfDayRule(std::string_view typed) {
    const std::string_view text = platform::ascii::Trim(typed);
    const auto colon = text.find(':');
    // Text with no colon fails outright; only the first colon splits hour from minute.
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto hour = WholeNumberIn(text.substr(0, colon), 0, 23);
    const auto minute = WholeNumberIn(text.substr(colon + 1), 0, 59);
    if (!hour || !minute)
        return std::nullopt;
    // Hour and minute are bounded to two digits each, so "HH:MM" plus its terminator fits in 8
    // bytes. For example, "8:5" becomes "08:05".
    char shown[8];
    std::snprintf(shown, sizeof shown, "%02d:%02d", *hour, *minute);
    return std::string(shown);
}

std::optional<std::string> EveryHoursRule(std::string_view typed) {
    return NumberIn(typed, 0, kMaxEveryHours);
}

std::optional<std::string> AlertDropRule(std::string_view typed) {
    return NumberIn(typed, 1, kMaxAlertDrop);
}

std::optional<std::string> AlertPlacesRule(std::string_view typed) {
    // Unlike AlertDropRule, zero is accepted here, meaning no alert.
    return NumberIn(typed, 0, kMaxAlertDrop);
}

std::string WebhookProblem(std::string_view typed) {
    const std::string address(platform::ascii::Trim(typed));
    // A blank address is accepted without asking the history module, meaning no webhook.
    return address.empty() ? std::string() : history::WebhookAddressProblem(address);
}

std::optional<std::string> WebhookRule(std::string_view typed) {
    if (!WebhookProblem(typed).empty())
        return std::nullopt;
    return std::string(platform::ascii::Trim(typed));
}

std::optional<std::string> TrimmedRule(std::string_view typed) {
    return std::string(platform::ascii::Trim(typed));
}

}  // namespace jdrank

namespace jdrank {

std::string StoreAddressProblem(std::string_view typed) {
    const std::string_view address = platform::ascii::Trim(typed);
    // Only a server address that carries a password is refused; blank text and file paths pass.
    if (!history::IsServerAddress(address) || !history::AddressHasPassword(address))
        return {};
    return "数据库地址中不能写密码：请删去密码，改用环境变量 PGPASSWORD 或 ~/.pgpass 文件提供";
}

std::optional<std::string> StoreAddressRule(std::string_view typed) {
    if (!StoreAddressProblem(typed).empty())
        return std::nullopt;
    return std::string(platform::ascii::Trim(typed));
}

}  // namespace jdrank
