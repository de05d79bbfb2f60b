#pragma once

#include "history/sqlite_db.h"

namespace jdrank::history {

// The schema version this program writes (PRAGMA user_version).
inline constexpr int kSchemaVersion = 2;

// Sets the connection up (WAL, foreign keys) and brings the schema from whatever version the
// file has up to kSchemaVersion, one migration per version, each in its own transaction.
// A file written by a newer program is refused.
Status PrepareSchema(Database& db);

}  // namespace jdrank::history
