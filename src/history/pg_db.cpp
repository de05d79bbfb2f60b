/*
 * Wraps libpq in move-only owners. PgRows frees one result, and PgConnection owns the connection
 * and turns libpq failures into Status or Result values with one-line messages. PgTransaction
 * brackets statements in BEGIN and COMMIT or ROLLBACK, setting and clearing the connection's
 * inTransaction_ flag. That flag keeps EnsureOpen from reconnecting in the middle of a
 * transaction, because a reset would drop it. Query also records the SQLSTATE of its last failure.
 */
#include "history/pg_db.h"

#include <libpq-fe.h>

#include <charconv>
#include <utility>

#include "platform/charset/charset.h"

namespace jdrank::history {

PgRows::PgRows(pg_result* result) : result_(result) {}
PgRows::~PgRows() {
    if (result_)
        PQclear(result_);
}
// The moved-from object holds a null result, so its destructor frees nothing and its Count is 0.
PgRows::PgRows(PgRows&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
PgRows& PgRows::operator=(PgRows&& other) noexcept {
    if (this != &other) {
        if (result_)
            PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}

int PgRows::Count() const {
    return result_ ? PQntuples(result_) : 0;
}

// A missing result reads as NULL everywhere, so Text gives "" and Int gives 0 without calling
// libpq.
bool PgRows::Null(int row, int column) const {
    return !result_ || PQgetisnull(result_, row, column) != 0;
}

std::string PgRows::Text(int row, int column) const {
    if (Null(row, column))
        return {};
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgRows::Int(int row, int column) const {
    const std::string text = Text(row, column);
    std::int64_t value = 0;
    // NULL, empty or non-numeric text leaves value at its initial 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<int> PgRows::OptionalInt(int row, int column) const {
    if (Null(row, column))
        return std::nullopt;
    return static_cast<int>(Int(row, column));
}

bool PgRows::Bool(int row, int column) const {
    // PostgreSQL's text form of a boolean is "t" or "f"; NULL and anything else read as false.
    return Text(row, column) == "t";
}

namespace {

// libpq's message on one line: its line breaks and tabs as single blanks, none at the end.
std::string Trimmed(const char* message) {
    std::string text;
    // Example: "FATAL:  no\n\tdb\n" becomes "FATAL: no db". Each run of blanks collapses to one
    // space, and no space is ever added to an empty string, so leading blanks vanish.
    for (const char* c = message ? message : ""; *c; ++c) {
        const bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
        if (!blank)
            text += *c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

Result<PgConnection> PgConnection::Open(const std::string& address) {
    pg_conn* conn = PQconnectdb(address.c_str());
    if (!conn)
        return Result<PgConnection>::Fail("内存不足");
    PgConnection connection(conn);
    // The owner is built before the status check, so its destructor finishes the failed libpq
    // connection on this early return too.
    if (PQstatus(conn) != CONNECTION_OK)
        return Result<PgConnection>::Fail(connection.LastError());
    // Times are kept and compared in UTC, whatever the server's or the machine's zone.
    if (auto set = connection.Execute("SET TIME ZONE 'UTC'; SET client_encoding TO 'UTF8'"); !set)
        return Result<PgConnection>::Fail(set.error());
    return connection;
}

PgConnection::~PgConnection() {
    if (conn_)
        PQfinish(conn_);
}
PgConnection::PgConnection(PgConnection&& other) noexcept
    : conn_(std::exchange(other.conn_, nullptr)) {}
PgConnection& PgConnection::operator=(PgConnection&& other) noexcept {
    if (this != &other) {
        if (conn_)
            PQfinish(conn_);
        conn_ = std::exchange(other.conn_, nullptr);
    }
    return *this;
}

std::string PgConnection::LastError() const {
    // The server's and libpq's messages name the host, port, user and database, never the
    // password.
    return conn_ ? Trimmed(PQerrorMessage(conn_)) : "没有连接";
}

bool PgConnection::EnsureOpen() {
    if (!conn_)
        return false;
    if (PQstatus(conn_) == CONNECTION_OK)
        return true;
    if (inTransaction_)
        return false;
    // PQreset reconnects with the original parameters but starts a new session, so the time zone
    // and encoding are set again.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        return false;
    return Execute("SET TIME ZONE 'UTC'; SET client_encoding TO 'UTF8'").ok();
}

Status PgConnection::Execute(const std::string& sql) {
    if (!EnsureOpen())
        return Status::Fail(LastError());
    pg_result* result = PQexec(conn_, sql.c_str());
    PgRows owned(result);
    // A null result counts as a fatal error, and the message then comes from the connection.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return Status::Fail(result ? Trimmed(PQresultErrorMessage(result)) : LastError());
    return Done{};
}

Result<PgRows> PgConnection::Query(const std::string& sql, const std::vector<PgParam>& params) {
    if (!EnsureOpen())
        return Result<PgRows>::Fail(LastError());
    // The server refuses text that is not UTF-8: each invalid sequence becomes U+FFFD, as in the
    // SQLite store.
    std::vector<std::string> repaired(params.size());
    // Pointers into `repaired` stay valid because it was sized up front and never grows; an unset
    // parameter goes as a null pointer, which libpq sends as SQL NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const PgParam& param = params[i];
        if (param && !platform::IsValidUtf8(*param)) {
            repaired[i] = platform::RepairUtf8(*param);
            values.push_back(repaired[i].c_str());
        } else {
            values.push_back(param ? param->c_str() : nullptr);
        }
    }
    // Types, lengths and formats are left null, so every value travels as text and the server
    // infers its type; hence casts such as $1::text in the statements.
    pg_result* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0);
    PgRows rows(result);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    // Cleared before the status check, so a success leaves LastState empty.
    lastState_.clear();
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr)
            lastState_ = state;
        return Result<PgRows>::Fail(result ? Trimmed(PQresultErrorMessage(result)) : LastError());
    }
    return rows;
}

// BEGIN goes through Execute, which may still reconnect; inTransaction_ is set only once BEGIN
// succeeded.
PgTransaction::PgTransaction(PgConnection& db) : db_(db), began_(db.Execute("BEGIN")) {
    db_.inTransaction_ = began_.ok();
}

PgTransaction::~PgTransaction() {
    if (began_ && !done_) {
        // On a broken connection no ROLLBACK is sent; the server discards an open transaction when
        // its session ends.
        if (PQstatus(db_.conn_) == CONNECTION_OK)
            db_.Execute("ROLLBACK");
        db_.inTransaction_ = false;
    }
}

Status PgTransaction::Commit() {
    // done_ is set before COMMIT, so a failed COMMIT is not followed by a ROLLBACK from the
    // destructor.
    done_ = true;
    Status committed = db_.Execute("COMMIT");
    db_.inTransaction_ = false;
    return committed;
}

}  // namespace jdrank::history
