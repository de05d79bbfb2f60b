#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "history/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace jdrank::history {

// One prepared statement. Bind numbers are 1-based, column numbers 0-based.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    Statement& Bind(int index, std::int64_t value);
    // Text that is not valid UTF-8 is stored with U+FFFD in place of each invalid sequence.
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, std::optional<int> value);  // none binds NULL

    // Advances to the next row: true with a row, false at the end, an error otherwise.
    Result<bool> Step();
    // Runs a statement that returns no rows and resets it for the next use.
    Status Run();
    void Reset();

    std::int64_t Int(int column) const;
    std::optional<int> OptionalInt(int column) const;
    // The column as valid UTF-8, whatever the file holds.
    std::string Text(int column) const;

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// How long a statement waits for another program's lock before it fails.
inline constexpr std::chrono::milliseconds kBusyTimeout{30000};

// How a connection uses its file: for reading only (the file is never created or changed), and
// a flag that, once set, ends a wait for another program's lock at once (the user stopped).
struct ConnectionAccess {
    bool readOnly = false;
    const std::atomic<bool>* stop = nullptr;
};

// A file name as SQLite must be given it to read it as a path: one that SQLite would take as a
// URI ("file:...") or as a special name (":memory:") gets "./" in front.
std::string SqlitePath(const std::string& path);

// An open database file.
class Database {
  public:
    // Opens or creates the file at `path`, always a path (never a URI or an in-memory name); a
    // read-only connection never creates it. A statement that meets another program's lock waits
    // up to `busyTimeout`, less when the access's stop flag is set.
    static Result<Database> Open(const std::string& path,
                                 std::chrono::milliseconds busyTimeout = kBusyTimeout,
                                 ConnectionAccess access = {});
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;

    Status Execute(const std::string& sql);
    Result<Statement> Prepare(std::string_view sql);
    std::int64_t LastInsertId() const;
    std::string LastError() const;

    bool ReadOnly() const { return readOnly_; }

  private:
    struct BusyWait;
    Database(sqlite3* db, std::unique_ptr<BusyWait> busy, bool readOnly);
    sqlite3* db_ = nullptr;
    std::unique_ptr<BusyWait> busy_;  // what the busy handler reads
    bool readOnly_ = false;
};

// Begins a transaction on construction; rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& Began() const { return began_; }
    Status Commit();

  private:
    Database& db_;
    Status began_;
    bool open_ = false;
};

}  // namespace jdrank::history
