/*
 * Starts a throw-away PostgreSQL cluster for tests by running the installed server programs.
 * pg_config finds them, and initdb builds a cluster in the temporary folder with a random
 * password. pg_ctl then starts it on a free loopback port, trying up to five ports. Each failure
 * the constructor checks stores a reason in problem_ and returns early, so callers must check
 * Problem() before using the server. Run sends SQL through psql, CreateDatabase uses Run to make a
 * freshly named database, the destructor stops only a server that started, and SharedPostgres
 * keeps one instance for the process.
 */
#include "support/postgres_server.h"

#ifndef _WIN32

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace jdrank::test {

namespace {

// A loopback port nobody listens on right now.
int FreePort() {
    // Binding port 0 lets the kernel pick a free port, and getsockname reads it back. The socket
    // is closed before the server binds, so the port can be taken in between; the constructor's
    // retry loop covers that case. The result is 0 when bind or getsockname fails.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The first line a command prints; empty when it failed.
std::string FirstLine(const std::string& command) {
    std::string line;
    // A non-zero exit status from pclose discards even a line that was read, so a failed command
    // gives an empty result. Output longer than the 4095-character buffer keeps only its first
    // chunk.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        if (fgets(buffer, sizeof(buffer), pipe))
            line = buffer;
        if (pclose(pipe) != 0)
            line.clear();
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string RandomPassword() {
    std::random_device random;
    std::string password = "pw";
    // Twenty characters from a 32-letter alphabet. 32 divides the random_device range evenly, so
    // the modulo picks each letter equally often; the "pw" prefix makes the password start with a
    // letter.
    for (int i = 0; i < 20; ++i)
        password += "abcdefghijkmnpqrstuvwxyz23456789"[random() % 32];
    return password;
}

}  // namespace

PostgresServer::PostgresServer(bool durable) : password_(RandomPassword()) {
    bin_ = FirstLine("pg_config --bindir 2>/dev/null");
    // pg_config alone is not enough; its bindir must also hold initdb.
    if (bin_.empty() || !std::filesystem::exists(std::filesystem::path(bin_) / "initdb")) {
        problem_ =
            "no PostgreSQL server installed (initdb not found; scripts/setup.sh installs it)";
        return;
    }
    data_ = dir_ / "data";
    std::filesystem::create_directory(data_);
    const auto pwfile = dir_ / "pw";
    // The password reaches initdb through a file rather than the command line. The file is removed
    // once initdb succeeds; on failure it stays until TempDir deletes the folder.
    std::ofstream(pwfile) << password_ << '\n';
    // As root, Command runs every server program as the postgres user, so that user must own the
    // folder, the data directory and the password file.
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) {
            problem_ = "running as root, but there is no postgres user to run the server";
            return;
        }
        for (const auto& path : {dir_.path(), data_, pwfile})
            if (chown(path.c_str(), postgres->pw_uid, postgres->pw_gid) != 0) {
                problem_ = "cannot hand " + path.string() + " to the postgres user";
                return;
            }
    }
    // The data directory is set to owner-only access, as the server requires of it.
    std::filesystem::permissions(data_, std::filesystem::perms::owner_all);
    const std::string log = (dir_ / "initdb.log").string();
    // --no-sync skips flushing the new cluster, TCP logins need the scram password, and local
    // socket logins use peer. The output goes to initdb.log, which the problem text names.
    if (std::system((Command("initdb") + " --no-sync -E UTF8 --no-locale -U " + user_ +
                     " --pwfile=" + pwfile.string() +
                     " --auth-host=scram-sha-256 --auth-local=peer -D " + data_.string() + " > " +
                     log + " 2>&1")
                        .c_str()) != 0) {
        problem_ = "initdb failed; see " + log;
        return;
    }
    std::filesystem::remove(pwfile);
    // Each attempt takes a new free port and stops once pg_ctl reports success. -w -t 60 waits up
    // to a minute for start-up. fsync is off unless durable is set, and the socket directory is
    // the temporary folder.
    for (int attempt = 0; attempt < 5 && !started_; ++attempt) {
        port_ = FreePort();
        const std::string options =
            std::string("-c listen_addresses=127.0.0.1 ") + (durable ? "" : "-c fsync=off ") +
            "-c unix_socket_directories='" + dir_.path().string() + "' -p " + std::to_string(port_);
        started_ = std::system((Command("pg_ctl") + " -w -t 60 -D " + data_.string() + " -l " +
                                (dir_ / "server.log").string() + " -o \"" + options +
                                "\" start > /dev/null 2>&1")
                                   .c_str()) == 0;
    }
    if (!started_)
        problem_ = "the PostgreSQL server did not start; see " + (dir_ / "server.log").string();
}

// Immediate mode stops without waiting for open sessions. The TempDir member then removes the
// cluster after this body runs.
PostgresServer::~PostgresServer() {
    if (started_)
        std::system(
            (Command("pg_ctl") + " -w -m immediate -D " + data_.string() + " stop > /dev/null 2>&1")
                .c_str());
}

std::string PostgresServer::Command(const std::string& program) const {
    const std::string path = bin_ + "/" + program;
    return geteuid() == 0 ? "runuser -u postgres -- " + path : path;
}

std::string PostgresServer::Address(const std::string& database) const {
    return "postgresql://" + user_ + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresServer::AddressWithPassword(const std::string& database) const {
    return "postgresql://" + user_ + ":" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/" +
           database;
}

// The SQL goes through a file named after the process id. ON_ERROR_STOP makes psql exit non-zero
// at the first error, and -X skips any psqlrc. The password comes from PGPASSWORD, and the exit
// status is the result.
bool PostgresServer::Run(const std::string& database, const std::string& sql) const {
    const auto file = dir_ / ("sql-" + std::to_string(getpid()) + ".sql");
    std::ofstream(file) << sql;
    const bool ok =
        std::system(("PGPASSWORD=" + password_ + " " + bin_ + "/psql -q -v ON_ERROR_STOP=1 -X -f " +
                     file.string() + " '" + Address(database) + "' > /dev/null 2>&1")
                        .c_str()) == 0;
    std::filesystem::remove(file);
    return ok;
}

std::string PostgresServer::CreateDatabase() {
    // Names look like "t4321_0". The counter is shared by all instances, so names are unique
    // within a process. The result is empty when the server is not running or CREATE DATABASE
    // fails.
    static std::atomic<int> counter{0};
    const std::string name =
        "t" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1));
    if (!started_ || !Run("postgres", "CREATE DATABASE " + name + ";"))
        return {};
    return name;
}

PostgresServer& SharedPostgres(bool durable) {
    // The static is built on the first call, so that call's durable setting wins and later
    // arguments are ignored. It is destroyed at program exit, which stops the server.
    static PostgresServer server(durable);
    return server;
}

}  // namespace jdrank::test

#endif  // _WIN32
