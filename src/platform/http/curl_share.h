#pragma once

#include <curl/curl.h>

namespace jdrank::platform {

// The process-wide libcurl state: global initialisation (once) and a share object holding the
// cookie store and the DNS cache, locked for use from many threads. Never released, so that
// handles of threads still running at exit stay valid.
CURLSH* CurlShare();

// This thread's two reusable easy handles (each keeps its idle connections for the next call):
// one attached to the shared cookie store with its cookie engine on, one that never sees it.
// Every call sets all its own options; null when libcurl cannot make a handle.
CURL* ThreadHandle(bool withCookieStore);

// This thread's multi handle, which runs this thread's transfers one at a time and keeps their
// idle connections; null when libcurl cannot make one.
CURLM* ThreadMulti();

}  // namespace jdrank::platform
