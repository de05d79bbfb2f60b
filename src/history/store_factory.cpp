/*
 * Chooses between the two store engines by the form of the `db` value, and masks secrets in server
 * addresses before they are shown. A value starting with one of the kSchemes prefixes is a server
 * address: OpenStore opens it as a PostgresStore when the build defines JDRANK_HAVE_POSTGRES and
 * fails with a message otherwise. Any other value goes to HistoryStore::Open as a path, with the
 * options' timeout, read-only flag and stop flag. OpenSharedStore accepts only server addresses.
 * AddressHasPassword and ShownAddress both use QueryPassword to find a password given as a query
 * parameter.
 */
#include "history/store_factory.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "history/history_store.h"
#if defined(JDRANK_HAVE_POSTGRES)
#include "history/postgres_store.h"
#endif

namespace jdrank::history {

namespace {

// Both prefixes are matched case-sensitively by starts_with, so a scheme written in upper case is
// taken as a file path.
constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

// Where the value of the query's "password" parameter starts and ends in `db`; none without one.
std::optional<std::pair<std::size_t, std::size_t>> QueryPassword(std::string_view db) {
    const std::size_t query = db.find('?');
    if (query == std::string_view::npos)
        return std::nullopt;
    // The fragment is searched for only after the '?'. When there is none, `end` is npos and every
    // bound below is clipped to db.size().
    const std::size_t end = db.find('#', query);
    std::size_t at = query + 1;
    // Walks the '&'-separated parameters. For "?sslmode=require&Password=x#f" the second key
    // lower-cases to "password", and the returned range covers just "x", ending at the '#'.
    while (at < std::min(end, db.size())) {
        const std::size_t next = std::min(db.find('&', at), std::min(end, db.size()));
        const std::string_view parameter = db.substr(at, next - at);
        const std::size_t equals = parameter.find('=');
        // Keys are compared after ASCII lower-casing. A parameter without '=' keeps its whole text
        // as its key but is never returned.
        std::string key(parameter.substr(0, equals));
        for (char& c : key)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (key == "password" && equals != std::string_view::npos)
            return std::pair(at + equals + 1, next);
        // `next + 1` may step past the end; the loop condition then ends the walk.
        at = next + 1;
    }
    return std::nullopt;
}

}  // namespace

bool AddressHasPassword(std::string_view db) {
    for (std::string_view scheme : kSchemes) {
        if (!db.starts_with(scheme))
            continue;
        const std::string_view rest = db.substr(scheme.size());
        // The authority runs from the scheme to the first '/', '?' or '#'.
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        // rfind takes the last '@', so a ':' anywhere before it counts as a password
        // ("u:p@ss@host"). A bare "user@host" falls through to the query check.
        const std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos &&
            authority.substr(0, at).find(':') != std::string_view::npos)
            return true;
        // Returns inside the loop, so once a scheme matches the other is never tried.
        return QueryPassword(db).has_value();
    }
    return false;
}

bool IsServerAddress(std::string_view db) {
    for (std::string_view scheme : kSchemes)
        if (db.starts_with(scheme))
            return true;
    return false;
}

std::string ShownAddress(std::string_view db) {
    for (std::string_view scheme : kSchemes) {
        if (!db.starts_with(scheme))
            continue;
        const std::string_view rest = db.substr(scheme.size());
        const std::size_t authorityEnd = rest.find_first_of("/?#");
        const std::string_view authority = rest.substr(0, authorityEnd);
        // The user info ends at the authority's last '@' (a password may hold another one).
        const std::size_t at = authority.rfind('@');
        std::string shown = at == std::string_view::npos
                                ? std::string(db)
                                : std::string(scheme) + "***@" + std::string(rest.substr(at + 1));
        // The query is searched in the already masked string, so the offsets returned index
        // `shown` directly: "?password=s" becomes "?password=***".
        if (const auto password = QueryPassword(shown))
            shown.replace(password->first, password->second - password->first, "***");
        return shown;
    }
    return std::string(db);
}

Result<std::unique_ptr<Store>> OpenStore(const std::string& db, const StoreOptions& options) {
    using R = Result<std::unique_ptr<Store>>;
    if (IsServerAddress(db)) {
#if defined(JDRANK_HAVE_POSTGRES)
        auto opened = PostgresStore::Open(db);
        if (!opened)
            return R::Fail(opened.error());
        return std::unique_ptr<Store>(std::move(opened.value()));
#else
        // The message shows the address through ShownAddress, so a password in it is not printed.
        return R::Fail("无法打开共享数据库 " + ShownAddress(db) + "：此版本不含 PostgreSQL 支持");
#endif
    }
    // Every value that is not a server address is opened as a history file path.
    auto opened = HistoryStore::Open(db, options.busyTimeout,
                                     {.readOnly = options.readOnly, .stop = options.stop});
    if (!opened)
        return R::Fail(opened.error());
    return std::unique_ptr<Store>(std::make_unique<HistoryStore>(std::move(opened.value())));
}

Result<std::unique_ptr<SharedStore>> OpenSharedStore(const std::string& db) {
    using R = Result<std::unique_ptr<SharedStore>>;
    // The refusal quotes the path exactly as it was given; only server addresses are masked.
    if (!IsServerAddress(db))
        return R::Fail(
            "工作进程需要共享的 PostgreSQL 数据库（--db postgresql://…），不能用历史文件 " + db);
#if defined(JDRANK_HAVE_POSTGRES)
    auto opened = PostgresStore::Open(db);
    if (!opened)
        return R::Fail(opened.error());
    return std::unique_ptr<SharedStore>(std::move(opened.value()));
#else
    return R::Fail("无法打开共享数据库 " + ShownAddress(db) + "：此版本不含 PostgreSQL 支持");
#endif
}

}  // namespace jdrank::history
