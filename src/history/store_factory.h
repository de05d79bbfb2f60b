#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "history/result.h"
#include "history/sqlite_db.h"
#include "history/store.h"
#include "history/work_queue.h"

namespace jdrank::history {

struct StoreOptions {
    // How long a call waits for another program's write to end (the SQLite file).
    std::chrono::milliseconds busyTimeout = kBusyTimeout;
    // Only reading: a history file is opened read-only and never created or changed.
    bool readOnly = false;
    // Once set (the user stopped), a wait for another program's lock on the file ends at once.
    const std::atomic<bool>* stop = nullptr;
};

// Whether `db` is a PostgreSQL address (libpq's URI form, postgresql:// or postgres://) rather
// than the path of a history file.
bool IsServerAddress(std::string_view db);

// Whether a server address holds a password (in its user info or a "password" parameter).
bool AddressHasPassword(std::string_view db);

// `db` as it may be shown: a server address with its user and password (and a "password"
// parameter's value) replaced by "***", a path as it is.
std::string ShownAddress(std::string_view db);

// The store `db` names, opened, checked and brought up to date: a path opens (or creates) the
// SQLite file, a postgresql:// address the shared database. Every part of the program opens its
// store here.
Result<std::unique_ptr<Store>> OpenStore(const std::string& db, const StoreOptions& options = {});

// The shared store `db` names, for workers: only a postgresql:// address; a path is refused.
Result<std::unique_ptr<SharedStore>> OpenSharedStore(const std::string& db);

}  // namespace jdrank::history
