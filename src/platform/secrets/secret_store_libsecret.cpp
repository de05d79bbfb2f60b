/*
 * Reads and writes named secrets through the desktop Secret Service via libsecret, with each item
 * found by its single "name" attribute under one fixed schema. Both calls check for a session bus
 * first and give up without one. A read tells a store that answered (storeAvailable) apart from
 * one that could not be reached, while a write reports only success.
 */
#include <libsecret/secret.h>

#include <cstdlib>

#include "platform/secrets/secret_store.h"

namespace jdrank::platform {

namespace {

const SecretSchema* Schema() {
    // Built once on first use; the attribute list ends with a null-named entry and the trailing
    // fields stay null.
    static const SecretSchema schema = {
        "org.jdrank.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Without a session bus there is no Secret Service; asking would only try to start one.
bool SessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address != nullptr && *address != '\0';
}

}  // namespace

SecretRead ReadSecret(std::string_view name) {
    SecretRead read;
    if (!SessionBus())
        return read;
    const std::string key(name);
    GError* error = nullptr;
    gchar* value =
        secret_password_lookup_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
    // A lookup error leaves storeAvailable false, so a caller can tell an unreachable store from a
    // missing secret.
    if (error != nullptr) {
        g_error_free(error);
        return read;
    }
    read.storeAvailable = true;
    // Null with no error means the store answered but holds no such item, so value stays empty.
    if (value != nullptr) {
        read.value = std::string(value);
        secret_password_free(value);
    }
    return read;
}

bool WriteSecret(std::string_view name, std::string_view value) {
    if (!SessionBus())
        return false;
    const std::string key(name);
    GError* error = nullptr;
    bool done = false;
    // An empty value deletes the item instead of storing an empty secret.
    if (value.empty()) {
        secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
        done = error == nullptr;
    } else {
        const std::string text(value);
        const std::string label = "jdrank: " + key;
        done = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                          text.c_str(), nullptr, &error, "name", key.c_str(),
                                          nullptr) != FALSE;
    }
    // Any error set by the clear or the store makes the write fail.
    if (error != nullptr) {
        g_error_free(error);
        return false;
    }
    return done;
}

}  // namespace jdrank::platform
