/*
 * Holds one session's cookies in a bounded, oldest-first vector. The constructor and Receive both
 * feed Put, which replaces any cookie in the same slot, appends the new one, and then trims. Trim
 * pushes out the oldest site-set cookies until the count and byte bounds hold. User cookies are
 * never pushed out, so Put drops the newest entry when user cookies alone break a bound. HeaderFor
 * picks what goes to a URL and orders the result by path length. `bytes_` must always equal the
 * name and value sizes of the held entries, so every insert and erase adjusts it.
 */
#include "web/cookie_jar.h"

#include <algorithm>

#include "platform/text/ascii_text.h"
#include "web/set_cookie.h"
#include "web/text_util.h"

namespace jdrank {

namespace {

constexpr std::string_view kSetCookie = "set-cookie:";

// A slot is name, domain, port and path. The value and flags are not part of it, so a new Secure
// version of a cookie replaces the old one.
bool SameSlot(const Cookie& a, const Cookie& b) {
    return a.name == b.name && a.domain == b.domain && a.port == b.port && a.path == b.path;
}

std::size_t SizeOf(const Cookie& cookie) {
    return cookie.name.size() + cookie.value.size();
}

}  // namespace

CookieJar::CookieJar(const std::vector<Cookie>& userCookies) {
    for (const Cookie& cookie : userCookies)
        Put(cookie, true);
}

void CookieJar::Receive(std::string_view url, std::string_view headerBlock,
                        std::chrono::system_clock::time_point now) {
    for (std::string_view line : text::Split(headerBlock, "\n")) {
        if (!platform::ascii::StartsWithNoCase(line, kSetCookie))
            continue;
        // The prefix test ignores case. Trimming "\r" removes the CR that splitting on LF leaves
        // at each line's end.
        line = platform::ascii::Trim(line.substr(kSetCookie.size()), " \t\r");
        const auto set = ParseSetCookie(line, url, now);
        if (!set)
            continue;
        // A removal only hits a cookie whose name, domain, port and path all match. The same name
        // set for another path stays.
        if (set->remove)
            Remove(set->cookie);
        else
            Put(set->cookie, false);
    }
}

std::string CookieJar::HeaderFor(std::string_view url) const {
    std::vector<const Cookie*> chosen;
    for (const Entry& entry : entries_) {
        if (CookieGoesTo(entry.cookie, url))
            chosen.push_back(&entry.cookie);
    }
    // Sorting is stable, so cookies with equal path lengths keep jar order (oldest first). For
    // example, "/a/b" goes before "/", and two "/" cookies keep their order.
    std::stable_sort(chosen.begin(), chosen.end(), [](const Cookie* a, const Cookie* b) {
        return a->path.size() > b->path.size();
    });
    std::string header;
    for (const Cookie* cookie : chosen)
        header += (header.empty() ? "" : "; ") + cookie->name + "=" + cookie->value;
    return header;
}

void CookieJar::Put(Cookie cookie, bool user) {
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return SameSlot(e.cookie, cookie); });
    if (same != entries_.end()) {
        // A site replacement of a user cookie inherits the user mark, so the replacement is
        // protected from trimming as well.
        user = user || same->user;
        bytes_ -= SizeOf(same->cookie);
        entries_.erase(same);
    }
    bytes_ += SizeOf(cookie);
    entries_.push_back({std::move(cookie), user});
    Trim();
    // The cookie just appended is last, so this drops the new arrival and not an older user
    // cookie.
    if (!Fits()) {
        // Only the user's cookies are left, the newest last, and it does not fit: it goes.
        bytes_ -= SizeOf(entries_.back().cookie);
        entries_.pop_back();
    }
}

void CookieJar::Remove(const Cookie& cookie) {
    std::erase_if(entries_, [&](const Entry& e) {
        if (!SameSlot(e.cookie, cookie))
            return false;
        bytes_ -= SizeOf(e.cookie);
        return true;
    });
}

void CookieJar::Trim() {
    // Iteration starts at the oldest entry and skips user entries. It stops once Fits holds or the
    // vector runs out, and then site cookies can no longer be removed.
    for (auto it = entries_.begin(); !Fits() && it != entries_.end();) {
        if (it->user) {
            ++it;
            continue;
        }
        bytes_ -= SizeOf(it->cookie);
        it = entries_.erase(it);
    }
}

}  // namespace jdrank
