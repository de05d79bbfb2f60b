/*
 * Looks up a DWORD policy value in the Windows registry, trying the machine hive before the
 * user's, and reports which hive held it.
 */
#include <windows.h>

#include "platform/process/system_policy.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

std::optional<PolicyNumber> ReadPolicyNumber(std::string_view key, std::string_view name) {
    const std::wstring wideKey = WideFromUtf8(key), wideName = WideFromUtf8(name);
    const struct {
        HKEY root;
        const char* hive;
    } hives[] = {{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                 {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"}};
    for (const auto& hive : hives) {
        DWORD value = 0, size = sizeof value;
        // RRF_RT_REG_DWORD makes a value of any other type count as unset, so the next hive is
        // tried.
        if (RegGetValueW(hive.root, wideKey.c_str(), wideName.c_str(), RRF_RT_REG_DWORD, nullptr,
                         &value, &size) == ERROR_SUCCESS)
            return PolicyNumber{hive.hive, value};
    }
    return std::nullopt;
}

}  // namespace jdrank::platform
