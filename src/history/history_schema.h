#pragma once

#include <string_view>

#include "history/sqlite_db.h"

namespace jdrank::history {

// The schema version this program writes (PRAGMA user_version).
inline constexpr int kSchemaVersion = 5;

// The file's mark as a jdrank history file (PRAGMA application_id): "JDRK".
inline constexpr int kApplicationId = 0x4A44524B;

// Checks that the file is a jdrank history file (or an empty database), then sets the
// connection up (WAL, foreign keys), brings the schema from whatever version the file has up to
// kSchemaVersion, one migration per version, each in its own transaction, and marks the file
// with kApplicationId. A file of jdrank's layout written before the mark was set (application id
// 0 with jdrank's tables) is accepted. Refused without a change to the file: another program's
// database, a file written by a newer jdrank, a schema version below zero.
// On a read-only connection nothing is set or changed: a file whose schema is not up to date is
// refused with kSchemaNeedsUpgrade.
Status PrepareSchema(Database& db);

inline constexpr std::string_view kSchemaNeedsUpgrade = "历史文件的格式较旧，只读时无法升级";

}  // namespace jdrank::history
