#pragma once

#include <chrono>
#include <string>

namespace jdrank {

// One HTTP or HTTPS request; returns the response body, or an empty string on any failure.
// The same request as Fetch (web/fetch.h), which also says what happened.
//
// Pointer arguments are optional: nullptr means "omitted". `cookies` and `proxy` are the two
// whose presence matters apart from their value: a given `cookies` (even empty) switches the
// process-wide cookie store off for this call and receives the merged cookie list; a given
// `proxy` ("host:port") replaces the direct connection.
//   method: 0 GET, 1 POST.
//   postText: the POST body when `postBytes` is empty.
//   receivedCookies: out, the name=value parts of the response's Set-Cookie lines, "; "-joined.
//   extraHeaders: in and out, header lines separated by "\r\n"; on return the block sent.
//   responseHeaders: out, the raw response header block, lines separated by "\r\n".
//   noRedirect: true keeps redirects from being followed.
//   postBytes: in and out, the POST body as bytes; filled from `postText` when empty.
std::string WebRequest(const std::string& url, int method = 0, const std::string& postText = {},
                       std::string* cookies = nullptr, std::string* receivedCookies = nullptr,
                       std::string* extraHeaders = nullptr, std::string* responseHeaders = nullptr,
                       bool noRedirect = false, std::string* postBytes = nullptr,
                       const std::string* proxy = nullptr);

// The time-out of WebRequest's requests (30 s unless changed; every thread's): the longest a
// request may take in all, and the longest it may go without a byte moving. Other requests name
// their own.
void SetStallTimeout(std::chrono::seconds timeout);
std::chrono::seconds StallTimeout();

}  // namespace jdrank
