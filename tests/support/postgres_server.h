#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace jdrank::test {

// A PostgreSQL server of the test's own: a throw-away cluster in a temporary folder, listening
// on a free loopback port with password logins, stopped and removed at the end. initdb refuses
// to run as root, so a root test runs the server's programs as the `postgres` user.
class PostgresServer {
  public:
    // Starts the server; Problem() says why when it could not (no server installed, say).
    // Tests run it without flushing to disk; `durable` keeps the server's usual flushes (for
    // timings).
    explicit PostgresServer(bool durable = false);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    const std::string& Problem() const { return problem_; }
    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }

    // A new empty database; its address without the password (postgresql://user@127.0.0.1:port/
    // name), and with it.
    std::string CreateDatabase();
    std::string Address(const std::string& database) const;
    std::string AddressWithPassword(const std::string& database) const;
    // Runs SQL text as the administrator in `database`; false when it failed.
    bool Run(const std::string& database, const std::string& sql) const;

  private:
    std::string Command(const std::string& program) const;

    TempDir dir_;
    std::filesystem::path data_;
    std::string bin_;
    std::string user_ = "jdrank_test";
    std::string password_;
    int port_ = 0;
    bool started_ = false;
    std::string problem_;
};

// One server for the whole test program, started on first use.
PostgresServer& SharedPostgres(bool durable = false);

}  // namespace jdrank::test
