#include "shell/kept_alert_address.h"

#include "platform/secrets/secret_store.h"

namespace jdrank {

KeptAlertAddress LoadKeptAlertAddress() {
    const platform::SecretRead webhook = platform::ReadSecret(kWebhookSecretName);
    KeptAlertAddress kept{.storeAvailable = webhook.storeAvailable,
                          .webhook = webhook.value.value_or("")};
    if (kept.storeAvailable)
        kept.secret = platform::ReadSecret(kSigningSecretName).value.value_or("");
    return kept;
}

bool KeepAlertAddress(std::string_view webhook, std::string_view secret) {
    const bool address = platform::WriteSecret(kWebhookSecretName, webhook);
    return address && platform::WriteSecret(kSigningSecretName, secret);
}

}  // namespace jdrank
