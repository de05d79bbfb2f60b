/*
 * Wraps the SQLite C API in move-only owners. A Database owns the connection and its busy-wait
 * state. A Statement owns one prepared statement and binds and reads values, repairing text that
 * is not valid UTF-8 both on the way in and on the way out. A Transaction borrows a Database for
 * its lifetime and rolls back unless committed. Failures come back as Result messages taken from
 * the connection rather than as exceptions.
 */
#include "history/sqlite_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/charset/charset.h"
#include "platform/text/ascii_text.h"

namespace jdrank::history {

namespace {

std::string ValidUtf8(std::string_view text) {
    return platform::IsValidUtf8(text) ? std::string(text) : platform::RepairUtf8(text);
}

// With no connection handle there is nothing to ask for a message, so a fixed text is used.
std::string Message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "内存不足";
}

}  // namespace

// Only the statement handle is owned. The connection pointer is borrowed, and a moved-from
// statement holds null here.
Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

// The repaired copy is local and dies when this returns, so SQLITE_TRANSIENT makes SQLite take its
// own copy.
Statement& Statement::Bind(int index, std::string_view value) {
    const std::string text = ValidUtf8(value);
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, std::optional<int> value) {
    if (value)
        sqlite3_bind_int64(statement_, index, *value);
    else
        sqlite3_bind_null(statement_, index);
    return *this;
}

Result<bool> Statement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // The message is read before the reset, which leaves the statement ready to run again after a
    // failure.
    std::string message = Message(db_);
    sqlite3_reset(statement_);
    return Result<bool>::Fail(std::move(message));
}

// The statement is reset and its bindings are cleared whether the step worked or not, so it can be
// reused at once.
Status Statement::Run() {
    const auto stepped = Step();
    Reset();
    if (!stepped)
        return Status::Fail(stepped.error());
    return Done{};
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    // Clearing the bindings means any parameter not bound on the next use reads as NULL rather
    // than as the old value.
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::optional<int> Statement::OptionalInt(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int(statement_, column);
}

std::string Statement::Text(int column) const {
    // The bytes are asked for after the text pointer, so the length matches the text form of the
    // column. A NULL column gives an empty string.
    const auto* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (!text)
        return {};
    return ValidUtf8(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
}

std::string SqlitePath(const std::string& path) {
    // The prefix check ignores case, and substr on a path shorter than 5 characters just takes the
    // whole path. For example, ":memory:" becomes "./:memory:" and "FILE:a.db" becomes
    // "./FILE:a.db".
    const bool special = path.starts_with(':') || platform::ascii::EqualsNoCase(
                                                      std::string_view(path).substr(0, 5), "file:");
    return special ? "./" + path : path;
}

// The wait for another program's lock: up to `timeout`, looking at the stop flag at least every
// 50 ms.
struct Database::BusyWait {
    std::chrono::milliseconds timeout;
    const std::atomic<bool>* stop;
    std::chrono::steady_clock::time_point began{};

    // Returning 0 tells SQLite to stop waiting and report busy, while returning 1 retries. The
    // clock starts at the first try. The sleep grows as 1 ms at try 0, 26 ms at try 5 and 50 ms
    // from try 10 on, and is never longer than the time left.
    static int Handler(void* context, int tries) {
        auto& wait = *static_cast<BusyWait*>(context);
        const auto now = std::chrono::steady_clock::now();
        if (tries == 0)
            wait.began = now;
        if (wait.stop && wait.stop->load())
            return 0;
        const auto left =
            wait.timeout - std::chrono::duration_cast<std::chrono::milliseconds>(now - wait.began);
        if (left <= std::chrono::milliseconds::zero())
            return 0;
        const std::chrono::milliseconds step(std::min(50, 1 + tries * 5));
        std::this_thread::sleep_for(std::min(step, left));
        return 1;
    }
};

Database::Database(sqlite3* db, std::unique_ptr<BusyWait> busy, bool readOnly)
    : db_(db), busy_(std::move(busy)), readOnly_(readOnly) {}

Result<Database> Database::Open(const std::string& path, std::chrono::milliseconds busyTimeout,
                                ConnectionAccess access) {
    if (path.empty())
        return Result<Database>::Fail("没有文件名");
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_URI, and SqlitePath for builds that read URIs anyway.
    const int flags =
        access.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(SqlitePath(path).c_str(), &db, flags, nullptr);
    // The Database is built before the code is checked, so its destructor closes any handle that
    // sqlite3_open_v2 returned even when the open failed.
    Database database(db, std::make_unique<BusyWait>(BusyWait{busyTimeout, access.stop}),
                      access.readOnly);
    if (code != SQLITE_OK)
        return Result<Database>::Fail(Message(db));
    // The handler keeps a pointer to the heap-held BusyWait. Moving the Database moves only the
    // unique_ptr, so that address stays valid.
    sqlite3_busy_handler(db, &BusyWait::Handler, database.busy_.get());
    return database;
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      busy_(std::move(other.busy_)),
      readOnly_(other.readOnly_) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // The current connection is closed first, because a move replaces it and nothing else
        // would close it.
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        busy_ = std::move(other.busy_);
        readOnly_ = other.readOnly_;
    }
    return *this;
}

Status Database::Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return Done{};
    // The message that sqlite3_exec wrote is preferred, and it must be freed with sqlite3_free.
    std::string message = error ? error : Message(db_);
    sqlite3_free(error);
    return Status::Fail(std::move(message));
}

Result<Statement> Database::Prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed, so the view need not be null-terminated.
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        return Result<Statement>::Fail(Message(db_));
    return Statement(db_, statement);
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::string Database::LastError() const {
    return Message(db_);
}

// BEGIN IMMEDIATE takes the write lock at the start, so any wait for another writer happens here
// through the busy handler.
Transaction::Transaction(Database& db) : db_(db), began_(db.Execute("BEGIN IMMEDIATE")) {
    // Only a transaction that actually began is rolled back by the destructor.
    open_ = began_.ok();
}

Transaction::~Transaction() {
    if (open_)
        db_.Execute("ROLLBACK");
}

Status Transaction::Commit() {
    // The flag is cleared first, so the destructor never issues a second rollback. A failed commit
    // is rolled back right here instead.
    open_ = false;
    auto committed = db_.Execute("COMMIT");
    if (!committed)
        db_.Execute("ROLLBACK");
    return committed;
}

}  // namespace jdrank::history
