/*
 * Speaks the DevTools protocol with a child browser over its pipe, where each message is JSON
 * ended by a NUL byte. A reader thread, started in the constructor, splits the incoming bytes into
 * messages. Replies fill the pending slot of their id, crash events mark sessions or targets, and
 * events with a wanted prefix are queued for TakeEvents. Call writes a numbered command and waits
 * on the shared condition variable until its reply, a crash, the pipe's close, its timeout or the
 * abandon callback ends the wait. Shared state sits under mutex_, while writes have their own
 * mutex.
 */
#include "browser/devtools_client.h"

#include <algorithm>

namespace jdrank::browser {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// A message longer than this is skipped unread: no answer jdrank asks for is this long, and a
// page must not make the client hold more.
constexpr std::size_t kLongestMessage = 32u * 1024 * 1024;
// Events nobody takes are not kept without bound.
constexpr std::size_t kMostQueuedEvents = 100'000;
// How often a waiting command asks whether to give up.
constexpr auto kAbandonPoll = std::chrono::milliseconds(50);
// The events that say a tab's renderer has crashed: the tab's own, and the browser's about the
// tab's target.
constexpr std::string_view kTabCrashed = "Inspector.targetCrashed";
constexpr std::string_view kTargetCrashed = "Target.targetCrashed";

}  // namespace

DevToolsClient::DevToolsClient(platform::ChildProcess& process,
                               std::vector<std::string> eventPrefixes)
    : process_(process), eventPrefixes_(std::move(eventPrefixes)) {
    reader_ = std::thread([this] { ReadLoop(); });
}

DevToolsClient::~DevToolsClient() {
    // Joining waits for ReadLoop to return, which happens only once a read gives zero or less, so
    // the destructor blocks until the pipe's read side ends.
    if (reader_.joinable())
        reader_.join();
}

CdpReply DevToolsClient::Call(std::string_view method, const Json& params,
                              const std::string& sessionId, std::chrono::milliseconds timeout,
                              const std::function<bool()>& abandon) {
    std::int64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return {.error = "closed"};
        if (CrashedLocked(sessionId))
            return {.error = "crashed"};
        id = ++nextId_;
        // The slot is made before the command is written, so a reply the reader gets before this
        // thread starts waiting still finds it.
        pending_[id] = std::nullopt;
    }
    Json message = {{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.empty())
        message["sessionId"] = sessionId;
    // Invalid UTF-8 in params is replaced rather than thrown on; the NUL ends the message for the
    // browser.
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\0');
    bool written = false;
    {
        // A separate write mutex keeps concurrent calls' messages from interleaving without
        // holding mutex_, which the reader needs to deliver replies.
        std::lock_guard lock(writeMutex_);
        written = process_.Write(text);
    }
    std::unique_lock lock(mutex_);
    if (!written) {
        closed_ = true;  // the browser's end of the pipe is gone
        replied_.notify_all();
    }
    const auto done = [&] {
        return closed_ || pending_[id].has_value() || CrashedLocked(sessionId);
    };
    const auto end = std::chrono::steady_clock::now() + timeout;
    bool abandoned = false;
    while (written && !done()) {
        // The abandon callback runs with mutex_ released so the reader can keep dispatching, and
        // the wait is sliced to 50 ms so it is asked that often.
        if (abandon) {
            lock.unlock();
            abandoned = abandon();
            lock.lock();
            if (abandoned)
                break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            break;
        const auto slice =
            abandon ? std::min<std::chrono::steady_clock::duration>(end - now, kAbandonPoll)
                    : end - now;
        replied_.wait_for(lock, slice, done);
    }
    // The slot is erased in every case, so a late reply for this id finds no slot and Dispatch
    // drops it.
    std::optional<Json> reply = std::move(pending_[id]);
    pending_.erase(id);
    // Without a reply the cause is chosen in order: closed pipe, crashed tab, then stop versus
    // timeout.
    if (!reply) {
        if (!written || closed_)
            return {.error = "closed"};
        if (CrashedLocked(sessionId))
            return {.error = "crashed"};
        return {.error = abandoned ? "stopped" : "timeout"};
    }
    if (reply->contains("error")) {
        const Json& error = (*reply)["error"];
        return {.error = error.is_object() ? error.value("message", "error") : "error"};
    }
    return {.ok = true, .result = reply->value("result", Json::object())};
}

std::vector<CdpEvent> DevToolsClient::TakeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<CdpEvent> taken(std::make_move_iterator(events_.begin()),
                                std::make_move_iterator(events_.end()));
    events_.clear();
    return taken;
}

bool DevToolsClient::Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void DevToolsClient::NameTarget(const std::string& sessionId, const std::string& targetId) {
    std::lock_guard lock(mutex_);
    targets_[sessionId] = targetId;
}

bool DevToolsClient::Crashed(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    return CrashedLocked(sessionId);
}

bool DevToolsClient::CrashedLocked(const std::string& sessionId) const {
    if (sessionId.empty())
        return false;
    if (crashed_.contains(sessionId))
        return true;
    const auto target = targets_.find(sessionId);
    return target != targets_.end() && crashed_.contains(target->second);
}

void DevToolsClient::ReadLoop() {
    std::string buffer;
    std::vector<char> chunk(kReadChunk);
    bool skipping = false;  // inside a message too long to keep
    for (;;) {
        const long got = process_.Read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
        if (skipping) {
            // While skipping, bytes up to the next NUL belong to the overlong message and are
            // thrown away.
            const std::size_t end = bytes.find('\0');
            if (end == std::string_view::npos)
                continue;
            bytes.remove_prefix(end + 1);
            skipping = false;
        }
        buffer.append(bytes);
        std::size_t start = 0;
        for (std::size_t end; (end = buffer.find('\0', start)) != std::string::npos;
             start = end + 1)
            Dispatch(std::string_view(buffer).substr(start, end - start));
        // Only the unfinished tail stays after all complete messages are dispatched.
        buffer.erase(0, start);
        // A tail past 32 MiB with no NUL yet is dropped and the rest of that message skipped,
        // which bounds memory.
        if (buffer.size() > kLongestMessage) {
            buffer.clear();
            buffer.shrink_to_fit();
            skipping = true;
        }
    }
    // A read of zero or less ends the pipe: waiting callers wake, see closed_ and return "closed".
    std::lock_guard lock(mutex_);
    closed_ = true;
    replied_.notify_all();
}

void DevToolsClient::Dispatch(std::string_view text) {
    // Parsed without exceptions: bad JSON gives a discarded value, which is not an object and is
    // ignored.
    Json message = Json::parse(text, nullptr, false);
    if (!message.is_object())
        return;
    std::lock_guard lock(mutex_);
    if (const auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
        // A reply whose caller already gave up has no slot and is dropped.
        if (auto waiting = pending_.find(id->get<std::int64_t>()); waiting != pending_.end()) {
            waiting->second = std::move(message);
            replied_.notify_all();
        }
        return;
    }
    const auto method = message.find("method");
    if (method == message.end() || !method->is_string())
        return;
    const std::string& name = method->get_ref<const std::string&>();
    if (name == kTabCrashed || name == kTargetCrashed) {
        const Json params = message.value("params", Json::object());
        // The tab's own event is keyed by its session, the browser's by target id; NameTarget
        // links the two for CrashedLocked.
        crashed_.insert(name == kTabCrashed ? message.value("sessionId", std::string())
                                            : params.value("targetId", std::string()));
        replied_.notify_all();
    }
    const bool wanted =
        std::any_of(eventPrefixes_.begin(), eventPrefixes_.end(),
                    [&](const std::string& prefix) { return name.starts_with(prefix); });
    // At the cap new events are dropped while the queued ones stay.
    if (!wanted || events_.size() >= kMostQueuedEvents)
        return;
    events_.push_back({.method = name,
                       .params = message.value("params", Json::object()),
                       .sessionId = message.value("sessionId", std::string())});
}

}  // namespace jdrank::browser
