#include "workflow/claim_loop.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "browser/cool_down.h"
#include "history/batch_file.h"
#include "history/run_from_result.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "search/jittered_pause.h"
#include "search/search_summary.h"

namespace jdrank::workflow {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits `wait`, or less when `stopped` says so; false when stopped.
bool WaitUnlessStopped(milliseconds wait, const std::function<bool()>& stopped) {
    const auto end = Clock::now() + wait;
    while (Clock::now() < end) {
        if (stopped())
            return false;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(milliseconds(100), end - Clock::now()));
    }
    return !stopped();
}

// Waits until a resting profile may go to the site again (looking again at least every minute);
// false when stopped.
bool WaitOutRest(std::chrono::system_clock::time_point until,
                 const std::function<bool()>& stopped) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(until - std::chrono::system_clock::now());
    return WaitUnlessStopped(std::clamp(left, milliseconds(200), milliseconds(60000)), stopped);
}

// Renews a claim's lease on a connection of its own while the search runs, every third of the
// lease; a store out of reach is tried again at the next turn. Says when the lease was lost, and
// then stops.
class LeaseKeeper {
  public:
    LeaseKeeper(history::WorkQueue& queue, const history::Claim& claim, std::chrono::seconds lease,
                std::function<void(const std::string&)> say)
        : thread_([this, &queue, claim, lease, say = std::move(say)] {
              const auto every = std::max<milliseconds>(lease / 3, std::chrono::seconds(1));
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

// How long to wait for the next due pair: until it is due (a little after), at most a minute,
// for another machine may add pairs meanwhile.
milliseconds UntilNextDue(history::WorkQueue& store) {
    const auto due = store.NextDue();
    milliseconds wait(60000);
    if (due && due.value()) {
        const auto now = std::chrono::duration_cast<milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        wait = std::clamp(milliseconds(*due.value()) - now + milliseconds(200), milliseconds(200),
                          wait);
    }
    return wait;
}

}  // namespace

std::string WorkerName(const std::filesystem::path& profile) {
    const std::string host = platform::HostName();
    return (host.empty() ? std::string("?") : host) + ":" + platform::Utf8FromPath(profile);
}

ClaimLoopEnd RunClaims(history::SharedStore& store, history::WorkQueue& renewing,
                       const ClaimOptions& options, const ClaimSteps& steps) {
    std::mutex sayMutex;  // the lease keeper speaks from its own thread
    const auto say = [&](const std::string& line) {
        if (!steps.say)
            return;
        std::lock_guard lock(sayMutex);
        steps.say(line);
    };
    ClaimLoopEnd end;
    const auto finish = [&end](ClaimEnd how) {
        end.end = how;
        if (how != ClaimEnd::NoneDue)
            end.allComplete = false;
        return end;
    };
    bool pauseOwed = false;
    std::optional<std::chrono::system_clock::time_point> saidRest;
    for (;;) {
        // The pause comes before the claim, so that no claim is held while nothing runs.
        const milliseconds pause =
            pauseOwed
                ? JitteredPause(milliseconds(static_cast<long long>(options.pauseSeconds * 1000)))
                : milliseconds(0);
        if (!WaitUnlessStopped(pause, steps.stopped))
            return finish(ClaimEnd::Stopped);
        pauseOwed = true;
        if (const auto until = steps.restingUntil ? steps.restingUntil() : std::nullopt) {
            // The profile rests after a block: nothing goes to the site, so nothing is claimed;
            // the other workers take the pairs meanwhile.
            if (until != saidRest) {
                say(browser::CoolDownText(*until) + "，暂不领取任务");
                saidRest = until;
            }
            if (options.once)
                return finish(ClaimEnd::Resting);
            if (!WaitOutRest(*until, steps.stopped))
                return finish(ClaimEnd::Stopped);
            pauseOwed = false;  // waited already
            continue;
        }
        if (steps.beforeClaim)
            steps.beforeClaim();
        const auto claim = store.ClaimNext(options.worker, options.lease);
        if (!claim) {
            if (options.once) {
                say(claim.error());
                return finish(ClaimEnd::Failed);
            }
            // A long-running worker outlasts a server restart: it tries again a little later.
            say(claim.error() + "；30 秒后重试");
            if (!WaitUnlessStopped(std::chrono::seconds(30), steps.stopped))
                return finish(ClaimEnd::Stopped);
            pauseOwed = false;
            continue;
        }
        if (!claim.value()) {
            if (options.once)
                return finish(ClaimEnd::NoneDue);
            if (!WaitUnlessStopped(UntilNextDue(store), steps.stopped))
                return finish(ClaimEnd::Stopped);
            pauseOwed = false;  // waited already
            continue;
        }
        const history::Claim& held = *claim.value();
        say("已领取 " + held.pair.keyword + " / " + held.pair.shop + "（" +
            std::to_string(held.pair.pages) + " 页）");
        SearchResult result;
        {
            LeaseKeeper keeper(renewing, held, options.lease, say);
            result = steps.search(steps.request ? steps.request(held)
                                                : history::PairRequest({}, held.pair));
        }
        if (steps.stopped() || result.stopped) {
            // The search was cut short: nobody's result, and the pair is free for the others.
            const auto released = store.Release(held);
            say(std::string("已停止，") +
                (released ? "任务已释放" : "任务未能释放：" + released.error()));
            return finish(ClaimEnd::Stopped);
        }
        if (SentNothingWhileResting(result)) {
            // The profile began resting meanwhile: nothing was read, and the pair goes back.
            const auto released = store.Release(held);
            const auto until = result.context.coolDownUntil;
            say((until ? browser::CoolDownText(*until) : std::string("浏览器配置冷却中")) +
                (released ? "，任务已释放" : "，任务未能释放：" + released.error()));
            saidRest = until;
            if (options.once || !until)
                return finish(ClaimEnd::Resting);
            if (!WaitOutRest(*until, steps.stopped))
                return finish(ClaimEnd::Stopped);
            pauseOwed = false;
            continue;
        }
        const history::RunRecord run = history::RunFromResult(result);
        const auto id = store.Finish(held, run, options.worker);
        if (!id) {
            say(id.error());
            end.allComplete = false;
            continue;
        }
        ++end.searched;
        if (steps.recorded)
            steps.recorded(run, id.value());
        end.allComplete = end.allComplete && run.complete;
    }
}

}  // namespace jdrank::workflow
