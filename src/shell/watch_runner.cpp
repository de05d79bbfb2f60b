/*
 * Runs either a batch of searches or a claim run over a shared store on a worker thread of its
 * own, driving the shared search engine and the window's UI model. Start and StartClaims both lock
 * mutex_, refuse while running_ is set, join the previous thread, and only then launch a new one.
 * Both threads end through Ended, which clears running_ and enables the Search button again.
 * Cancel marks the current batch or claim run as cancelled; the claim flag is set under
 * startMutex_, so it cannot fall between a claim's check of the flag and the start of its search.
 */
#include "shell/watch_runner.h"

#include <set>

#include "history/batch_file.h"
#include "history/store_factory.h"
#include "shell/main_window_layout.h"
#include "workflow/claim_loop.h"

namespace jdrank {

// Cancel comes first, so Join waits only for the current search and not for the rest of the batch.
WatchRunner::~WatchRunner() {
    Cancel();
    Join();
}

// These are the callbacks BatchRun::Run calls for each request: start disables the Search button
// and starts the engine, finish blocks until the engine is done and returns its result, and
// starting writes progress into status part 0.
workflow::BatchSteps WatchRunner::Steps() {
    return {.start =
                [this](const SearchRequest& request) {
                    ui_.SetSearchEnabled(false);
                    return search_.Start(request);
                },
            .finish =
                [this] {
                    search_.WaitDone();
                    return search_.Result();
                },
            .starting =
                [this](std::size_t number, std::size_t count, const SearchRequest& request) {
                    ui_.SetStatusText(0, workflow::BatchProgress(number, count, request));
                }};
}

bool WatchRunner::Start(std::vector<SearchRequest> requests, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    if (running_ || requests.empty())
        return false;
    // Ended clears running_ before its thread returns, so the old thread may still be joinable
    // here; it must be joined because assigning to a joinable std::thread calls std::terminate.
    if (thread_.joinable())
        thread_.join();  // the previous batch has ended: its thread is about to return
    running_ = true;
    // The thread captures its own copy of this shared_ptr, so the run stays alive even if
    // StartClaims later resets batch_.
    batch_ = std::make_shared<workflow::BatchRun>();
    thread_ = std::thread([this, batch = batch_, requests = std::move(requests), pause] {
        const workflow::BatchEnd end = batch->Run(requests, pause, Steps());
        // A login wall that ended the batch stays said in the status bar; pairs kept from the
        // site while the browser profile rests are said once, here.
        std::string ended = workflow::BatchEndText(end, requests.size());
        // The resting text is used only when BatchEndText gave nothing, so a login-wall message is
        // never replaced.
        if (ended.empty() && end.resting > 0)
            ended = workflow::RestingText(end);
        Ended(ended);
    });
    return true;
}

void WatchRunner::Ended(const std::string& ended) {
    // An empty `ended` restores the caption from kStatusParts[0].
    ui_.SetStatusText(0, ended.empty() ? std::string(kStatusParts[0].text) : ended);
    {
        std::lock_guard done(mutex_);
        running_ = false;
    }
    // The searches of the batch left the button disabled; it comes back once, here.
    ui_.SetSearchEnabled(true);
}

bool WatchRunner::StartClaims(ClaimRun run, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    // The reset keeps a Cancel during the claim run from reaching the previous batch.
    batch_.reset();
    claimsCancelled_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, run = std::move(run), pause, cancelled = claimsCancelled_] {
        RunClaimsHere(run, pause, cancelled);
        // run.ended is told before Ended, so it runs while Running() still reports true.
        if (run.ended)
            run.ended();
        Ended({});
    });
    return true;
}

void WatchRunner::RunClaimsHere(const ClaimRun& run, std::chrono::milliseconds pause,
                                const std::shared_ptr<std::atomic<bool>>& cancelled) {
    const auto say = [&run](const std::string& line) {
        if (run.say)
            run.say(line);
    };
    // If a connection fails, the error is said and the run returns, but the thread still goes on
    // to run.ended and Ended.
    auto store = history::OpenSharedStore(run.db);
    if (!store) {
        say("无法打开共享数据库：" + store.error());
        return;
    }
    // The lease is renewed on a second connection while the first waits for the search.
    auto renewing = history::OpenSharedStore(run.db);
    if (!renewing) {
        say("无法打开共享数据库：" + renewing.error());
        return;
    }
    // A failure to make the pairs due is only said; claiming still goes ahead with whatever is
    // due.
    if (const auto due = store.value()->DueNow(kFreshRun); !due)
        say("无法把监控列表设为到期：" + due.error());
    // Holds the watch ids already reported as held by another worker, kept across every
    // beforeClaim call of this run.
    std::set<std::int64_t> saidHeld;
    int number = 0;
    const workflow::ClaimLoopEnd end = workflow::RunClaims(
        *store.value(), *renewing.value(),
        {.worker = run.worker,
         .lease = run.lease,
         .pauseSeconds = std::chrono::duration<double>(pause).count(),
         .once = true},
        {.search =
             [this, &number, &cancelled](const SearchRequest& request) {
                 ui_.SetStatusText(0, std::to_string(++number) + " " + request.keyword + " / " +
                                          request.wantedShop);
                 ui_.SetSearchEnabled(false);
                 {
                     // Whoever cancels then sees this search running, or none.
                     std::lock_guard start(startMutex_);
                     // Both the flag check and the start happen under startMutex_, which Cancel
                     // also takes before setting the flag. A failed start gives the same stopped
                     // result as a cancelled one.
                     if (cancelled->load() || !search_.Start(request)) {
                         SearchResult none;
                         none.request = request;
                         none.stopped = true;
                         return none;
                     }
                 }
                 // The wait happens outside startMutex_, so Cancel is not blocked for the length
                 // of the search.
                 search_.WaitDone();
                 return search_.Result();
             },
         .stopped = [cancelled] { return cancelled->load(); },
         .request =
             [&run](const history::Claim& claim) {
                 return history::PairRequest(run.base, claim.pair);
             },
         .say = say,
         .beforeClaim =
             [&] {
                 // A pair another worker holds is theirs for this due time: said once, skipped.
                 const auto held = store.value()->Held();
                 if (!held)
                     return;
                 for (const history::HeldPair& pair : held.value()) {
                     // insert(...).second is true only the first time a watch id is seen, e.g. a
                     // pair held across three claims is said once.
                     if (saidHeld.insert(pair.watchId).second)
                         say("已被其他工作进程领取，跳过：" + pair.pair.keyword + " / " +
                             pair.pair.shop + "（" + pair.worker + "）");
                 }
             },
         .recorded =
             [&](const history::RunRecord& record, std::int64_t id) {
                 if (run.recorded)
                     run.recorded(*store.value(), record, id);
             }});
    // Only the NoneDue end reports how many pairs this machine searched.
    if (end.end == workflow::ClaimEnd::NoneDue)
        say("共享数据库中没有到期的组合了，本机运行了 " + std::to_string(end.searched) + " 组");
}

void WatchRunner::Cancel() {
    std::shared_ptr<std::atomic<bool>> claims;
    {
        std::lock_guard lock(mutex_);
        if (batch_)
            batch_->Cancel();
        claims = claimsCancelled_;
    }
    // The flag copied under mutex_ is set outside it, so mutex_ and startMutex_ are never held
    // together here.
    if (claims) {
        std::lock_guard start(startMutex_);
        claims->store(true);
    }
}

bool WatchRunner::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void WatchRunner::Join() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        // The thread is moved out under the lock and joined outside it, so the ending thread can
        // still take mutex_ in Ended without a deadlock.
        thread = std::move(thread_);
    }
    if (thread.joinable())
        thread.join();
}

}  // namespace jdrank
