/*
 * Keeps named secrets in the Windows Credential Manager as generic credentials with the target
 * "jdrank/<name>", holding the raw UTF-8 bytes of the value; an empty value deletes the
 * credential.
 */
#include <windows.h>
// windows.h first: wincred.h needs its types.
#include <wincred.h>

#include "platform/secrets/secret_store.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

namespace {

std::wstring Target(std::string_view name) {
    return WideFromUtf8("jdrank/" + std::string(name));
}

}  // namespace

SecretRead ReadSecret(std::string_view name) {
    // The credential store counts as reachable here, so storeAvailable is true even when the read
    // fails and value stays empty.
    SecretRead read{.storeAvailable = true};
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(Target(name).c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return read;
    read.value = std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                             credential->CredentialBlobSize);
    CredFree(credential);
    return read;
}

bool WriteSecret(std::string_view name, std::string_view value) {
    std::wstring target = Target(name);
    // Deleting a credential that does not exist still counts as success.
    if (value.empty())
        return CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) ||
               GetLastError() == ERROR_NOT_FOUND;
    std::string blob(value);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // Kept across later logon sessions on this computer.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) != FALSE;
}

}  // namespace jdrank::platform
