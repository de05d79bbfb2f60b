/*
 * Loads and saves the alert webhook and signing secret in the platform secret store, naming each
 * entry by its kind with the scope in parentheses.
 */
#include "shell/kept_alert_address.h"

#include <string>

#include "platform/secrets/secret_store.h"

namespace jdrank {

namespace {

std::string Name(std::string_view name, std::string_view scope) {
    return std::string(name) + " (" + std::string(scope) + ")";
}

}  // namespace

KeptAlertAddress LoadKeptAlertAddress(std::string_view scope) {
    const platform::SecretRead webhook = platform::ReadSecret(Name(kWebhookSecretName, scope));
    KeptAlertAddress kept{.storeAvailable = webhook.storeAvailable,
                          .webhook = webhook.value.value_or("")};
    // The secret is read only when the webhook read found a store.
    if (kept.storeAvailable)
        kept.secret = platform::ReadSecret(Name(kSigningSecretName, scope)).value.value_or("");
    return kept;
}

bool KeepAlertAddress(std::string_view scope, std::string_view webhook, std::string_view secret) {
    const bool address = platform::WriteSecret(Name(kWebhookSecretName, scope), webhook);
    // The secret is written only after the address write has succeeded.
    return address && platform::WriteSecret(Name(kSigningSecretName, scope), secret);
}

}  // namespace jdrank
