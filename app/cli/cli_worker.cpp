#include "cli_worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>

#include "browser/browser_finder.h"
#include "browser/cool_down.h"
#include "cli_history.h"
#include "history/alert_dispatch.h"
#include "history/batch_file.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/run_from_result.h"
#include "history/run_summary.h"
#include "history/store_factory.h"
#include "platform/process/process.h"
#include "platform/text/printable_text.h"
#include "platform/text/utf8_path.h"

namespace jdrank::cli {

namespace {

using Clock = std::chrono::steady_clock;

int Fail(std::ostream& err, const std::string& message, int status) {
    err << "jdrank-cli: " << PrintableText(message) << '\n';
    return status;
}

// Waits `wait`, or less when `stopped` says so; false when stopped.
bool WaitUnlessStopped(std::chrono::milliseconds wait, const std::function<bool()>& stopped) {
    const auto end = Clock::now() + wait;
    while (Clock::now() < end) {
        if (stopped())
            return false;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(std::chrono::milliseconds(100), end - Clock::now()));
    }
    return !stopped();
}

// The batch's pause: ±50 % around the given seconds.
std::chrono::milliseconds Jittered(double seconds) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> factor(0.5, 1.5);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 * factor(random)));
}

// Renews a claim's lease on a connection of its own while the search runs, every third of the
// lease; a store out of reach is tried again at the next turn. Says when the lease was lost, and
// then stops.
class LeaseKeeper {
  public:
    LeaseKeeper(history::WorkQueue& queue, const history::Claim& claim, std::chrono::seconds lease,
                std::function<void(const std::string&)> say)
        : thread_([this, &queue, claim, lease, say = std::move(say)] {
              const auto every =
                  std::max<std::chrono::milliseconds>(lease / 3, std::chrono::seconds(1));
              std::unique_lock lock(mutex_);
              while (!done_) {
                  if (changed_.wait_for(lock, every, [this] { return done_; }))
                      break;
                  lock.unlock();
                  const auto renewed = queue.Renew(claim, lease);
                  lock.lock();
                  if (!renewed) {
                      say(renewed.error());
                  } else if (!renewed.value()) {
                      say("租约已失效，任务已被其他工作进程领取；本次结果不会记录");
                      break;
                  }
              }
          }) {}
    ~LeaseKeeper() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    LeaseKeeper(const LeaseKeeper&) = delete;
    LeaseKeeper& operator=(const LeaseKeeper&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

}  // namespace

std::string WorkerName(const CliOptions& options) {
    const std::string host = platform::HostName();
    const std::string profile =
        options.profile
            ? *options.profile
            : platform::Utf8FromPath(browser::DefaultProfileFolder(platform::ProgramFolder()));
    return (host.empty() ? std::string("?") : host) + ":" + profile;
}

int RunWorker(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
              std::ostream& out, std::ostream& err, const std::function<bool()>& stopped,
              const RestingUntil& restingUntil) {
    if (!options.db || !history::IsServerAddress(*options.db))
        return Fail(err, "--worker 需要共享数据库：--db postgresql://…", 2);
    auto opened = history::OpenSharedStore(*options.db);
    if (!opened)
        return Fail(err, opened.error(), 1);
    // The lease is renewed on a second connection while the first waits for the search.
    auto renewing = history::OpenSharedStore(*options.db);
    if (!renewing)
        return Fail(err, renewing.error(), 1);
    history::SharedStore& store = *opened.value();
    const std::string worker = WorkerName(options);
    const std::chrono::seconds lease(options.leaseSeconds);
    std::mutex errMutex;
    history::AlertDispatcher alerts(AlertSettingsOf(options), [&](const std::string& line) {
        std::lock_guard lock(errMutex);
        err << "jdrank-cli: " << PrintableText(line) << '\n';
    });
    bool allComplete = true;
    bool first = true;
    std::optional<std::chrono::system_clock::time_point> saidRest;
    for (;;) {
        // The pause comes before the claim, so that no claim is held while nothing runs.
        if (!first && !WaitUnlessStopped(Jittered(options.pauseSeconds), stopped))
            return 3;
        first = false;
        if (stopped())
            return 3;
        if (const auto until = restingUntil ? restingUntil() : std::nullopt) {
            // The profile rests after a block: nothing goes to the site, so nothing is claimed;
            // the other workers take the pairs meanwhile.
            if (until != saidRest) {
                std::lock_guard lock(errMutex);
                err << "jdrank-cli: " << browser::CoolDownText(*until) << "，暂不领取任务\n";
                saidRest = until;
            }
            if (options.once)
                return 3;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *until - std::chrono::system_clock::now());
            if (!WaitUnlessStopped(std::clamp(left, std::chrono::milliseconds(200),
                                              std::chrono::milliseconds(60000)),
                                   stopped))
                return 3;
            first = true;  // waited already
            continue;
        }
        const auto claim = store.ClaimNext(worker, lease);
        if (!claim) {
            if (options.once)
                return Fail(err, claim.error(), 1);
            // A long-running worker outlasts a server restart: it tries again a little later.
            Fail(err, claim.error() + "；30 秒后重试", 1);
            if (!WaitUnlessStopped(std::chrono::seconds(30), stopped))
                return 3;
            first = true;
            continue;
        }
        if (!claim.value()) {
            if (options.once) {
                err << "jdrank-cli: 没有到期的组合，工作进程结束\n";
                return allComplete ? 0 : 3;
            }
            // Wait for the next due time (or a lease running out), looking again at least
            // every minute: another machine may add pairs.
            const auto due = store.NextDue();
            auto wait = std::chrono::milliseconds(60000);
            if (due && due.value()) {
                const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch());
                wait = std::clamp(
                    std::chrono::milliseconds(*due.value()) - now + std::chrono::milliseconds(200),
                    std::chrono::milliseconds(200), wait);
            }
            if (!WaitUnlessStopped(wait, stopped))
                return 3;
            first = true;  // waited already
            continue;
        }
        const history::Claim& held = *claim.value();
        {
            std::lock_guard lock(errMutex);
            err << "jdrank-cli: 已领取 "
                << PrintableText(held.pair.keyword + " / " + held.pair.shop) << "（"
                << held.pair.pages << " 页）\n";
        }
        const SearchRequest request = history::PairRequest(base, held.pair);
        SearchResult result;
        {
            LeaseKeeper keeper(*renewing.value(), held, lease, [&](const std::string& why) {
                std::lock_guard lock(errMutex);
                err << "jdrank-cli: " << PrintableText(why) << '\n';
            });
            result = search(request);
        }
        if (stopped()) {
            // The search was cut short: nobody's result, and the pair is free for the others.
            const auto released = store.Release(held);
            err << "jdrank-cli: 已停止，"
                << (released ? "任务已释放" : "任务未能释放：" + PrintableText(released.error()))
                << '\n';
            return 3;
        }
        const history::RunRecord run = history::RunFromResult(result);
        const auto id = store.Finish(held, run, worker);
        if (!id) {
            Fail(err, id.error(), 1);
            allComplete = false;
            continue;
        }
        alerts.AfterRecorded(store, run, id.value());
        history::RunSummary summary = history::SummaryOf(run);
        summary.id = id.value();
        out << PrintableText(history::CsvJoin(history::HistoryFields(summary))) << '\n'
            << std::flush;
        allComplete = allComplete && run.complete;
    }
}

}  // namespace jdrank::cli
