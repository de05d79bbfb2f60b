#pragma once

#include "history/pg_db.h"

namespace jdrank::history {

// The schema version this program writes in a PostgreSQL database (jdrank.schema_version).
inline constexpr int kPostgresSchemaVersion = 3;

// Checks that the database holds nothing but jdrank's tables (or nothing at all) and no schema
// newer than this program's, then creates or brings jdrank's schema up to date, one versioned
// migration at a time, all under a lock so that programs starting together migrate once.
// Refused without a change to the database: tables of another program, a newer schema.
// Leaves the connection's search path on jdrank's schema.
Status PreparePostgresSchema(PgConnection& db);

}  // namespace jdrank::history
