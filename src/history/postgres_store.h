#pragma once

#include <memory>
#include <string>

#include "history/pg_db.h"
#include "history/work_queue.h"

namespace jdrank::history {

// The shared store: one PostgreSQL database that several machines read and write, holding the
// runs, the watch list with the workers' claims, and the shared settings. Times are kept as
// timestamptz (UTC). Holds one connection, opened again when the server dropped it. Use an
// object from one thread at a time.
class PostgresStore final : public SharedStore {
  public:
    // Connects, checks that the database is jdrank's (or empty) and brings its schema up to
    // date. Messages show the address with its user and password masked.
    static Result<std::unique_ptr<PostgresStore>> Open(const std::string& address);

    Result<std::int64_t> Record(const RunRecord& run) override;
    Result<RunRecord> Run(std::int64_t id) override;
    Result<std::vector<RunSummary>> Runs(const RunFilter& filter = {}) override;
    Result<std::int64_t> RunCount() override;
    Result<std::vector<WatchEntry>> WatchList() override;
    Result<std::int64_t> Watch(const WatchPair& pair) override;
    Result<bool> AddWatch(const WatchPair& pair) override;
    Status EditWatch(std::int64_t id, const WatchPair& pair) override;
    Status Unwatch(std::int64_t id) override;
    Result<std::vector<WatchStatus>> WatchOverview() override;
    Result<std::optional<std::string>> Setting(std::string_view name) override;
    Status SetSetting(std::string_view name, std::string_view value) override;

    Result<std::optional<Claim>> ClaimNext(const std::string& worker,
                                           std::chrono::seconds lease) override;
    Result<bool> Renew(const Claim& claim, std::chrono::seconds lease) override;
    Result<std::int64_t> Finish(const Claim& claim, const RunRecord& run,
                                const std::string& worker) override;
    Status Release(const Claim& claim) override;
    Status DueNow(std::chrono::seconds fresh) override;
    Result<std::vector<HeldPair>> Held() override;
    Result<std::optional<UnixMs>> NextDue() override;

  private:
    explicit PostgresStore(PgConnection db) : db_(std::move(db)) {}
    // Finish for a run too large for one statement: a transaction of several.
    Result<std::int64_t> FinishInSteps(const Claim& claim, const RunRecord& run,
                                       const std::string& worker);
    Result<std::int64_t> InsertRun(const RunRecord& run, const std::string& worker,
                                   const Claim* claim);
    // Runs matching the filter, oldest first; with `latest` only the latest one, and with
    // `before` too only complete runs that started before it.
    Result<std::vector<RunSummary>> RunsWhere(const RunFilter& filter, bool latest,
                                              const RunSummary* before);
    PgConnection db_;
};

}  // namespace jdrank::history
