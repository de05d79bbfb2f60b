#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/result.h"

struct pg_conn;
struct pg_result;

namespace jdrank::history {

// A query's parameter: text, or NULL when none. Values always travel apart from the SQL text.
using PgParam = std::optional<std::string>;

// A query's rows, every value in text form. Row and column numbers are 0-based.
class PgRows {
  public:
    PgRows() = default;
    explicit PgRows(pg_result* result);
    ~PgRows();
    PgRows(PgRows&& other) noexcept;
    PgRows& operator=(PgRows&& other) noexcept;

    int Count() const;
    bool Null(int row, int column) const;
    std::string Text(int row, int column) const;
    std::int64_t Int(int row, int column) const;  // 0 for NULL
    std::optional<int> OptionalInt(int row, int column) const;
    bool Bool(int row, int column) const;  // "t"

  private:
    pg_result* result_ = nullptr;
};

// One connection to a PostgreSQL server (libpq). Use it from one thread at a time.
class PgConnection {
  public:
    // Connects to `address` (libpq's URI or key=value form); the password may also come from
    // PGPASSWORD or ~/.pgpass. The session runs in UTC. Messages never hold the password.
    static Result<PgConnection> Open(const std::string& address);
    ~PgConnection();
    PgConnection(PgConnection&& other) noexcept;
    PgConnection& operator=(PgConnection&& other) noexcept;

    // Runs fixed SQL text of the program's own (no outside value in it), one or more statements.
    Status Execute(const std::string& sql);
    // Runs one statement with its values as parameters $1, $2, ... (PQexecParams).
    Result<PgRows> Query(const std::string& sql, const std::vector<PgParam>& params = {});
    // The SQLSTATE code of the last failed statement ("23505": a unique key taken); empty after a
    // success.
    const std::string& LastState() const { return lastState_; }
    // Connects again when the server closed the connection; false when it cannot, and inside a
    // transaction, whose statements must never go on in a new session one by one.
    bool EnsureOpen();

  private:
    friend class PgTransaction;
    explicit PgConnection(pg_conn* conn) : conn_(conn) {}
    std::string LastError() const;
    pg_conn* conn_ = nullptr;
    bool inTransaction_ = false;
    std::string lastState_;
};

// Begins a transaction on construction; rolls back unless committed.
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& db);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    const Status& Began() const { return began_; }
    Status Commit();

  private:
    PgConnection& db_;
    Status began_;
    bool done_ = false;
};

// A number as a query parameter.
inline PgParam PgInt(std::int64_t value) {
    return std::to_string(value);
}
inline PgParam PgInt(std::optional<int> value) {
    return value ? PgParam(std::to_string(*value)) : std::nullopt;
}
inline PgParam PgBool(bool value) {
    return std::string(value ? "true" : "false");
}

}  // namespace jdrank::history
