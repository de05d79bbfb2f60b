#include "platform/http/curl_share.h"

#include <array>
#include <mutex>

namespace jdrank::platform {

namespace {

struct ShareState {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

void Lock(CURL*, curl_lock_data data, curl_lock_access, void* state) {
    static_cast<ShareState*>(state)->locks[data].lock();
}

void Unlock(CURL*, curl_lock_data data, void* state) {
    static_cast<ShareState*>(state)->locks[data].unlock();
}

ShareState* MakeShareState() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto* state = new ShareState;
    state->share = curl_share_init();
    curl_share_setopt(state->share, CURLSHOPT_LOCKFUNC, Lock);
    curl_share_setopt(state->share, CURLSHOPT_UNLOCKFUNC, Unlock);
    curl_share_setopt(state->share, CURLSHOPT_USERDATA, state);
    curl_share_setopt(state->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(state->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    return state;
}

// The handle of calls that use the store: attached to the share, its cookie engine on. Both
// are set up once and reused without curl_easy_reset, which would drop the cookie engine's
// file list without freeing it.
CURL* MakeStoreHandle() {
    CURL* handle = curl_easy_init();
    if (handle != nullptr && (curl_easy_setopt(handle, CURLOPT_SHARE, CurlShare()) != CURLE_OK ||
                              curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "") != CURLE_OK)) {
        curl_easy_cleanup(handle);
        return nullptr;
    }
    return handle;
}

struct ThreadHandles {
    CURL* withStore = MakeStoreHandle();
    CURL* withoutStore = curl_easy_init();
    CURLM* multi = curl_multi_init();
    ~ThreadHandles() {
        curl_multi_cleanup(multi);
        curl_easy_cleanup(withStore);
        curl_easy_cleanup(withoutStore);
    }
};

}  // namespace

CURLSH* CurlShare() {
    static ShareState* const state = MakeShareState();
    return state->share;
}

namespace {

ThreadHandles& ThisThreadsHandles() {
    CurlShare();  // global initialisation before the first easy handle
    thread_local ThreadHandles handles;
    return handles;
}

}  // namespace

CURL* ThreadHandle(bool withCookieStore) {
    ThreadHandles& handles = ThisThreadsHandles();
    return withCookieStore ? handles.withStore : handles.withoutStore;
}

CURLM* ThreadMulti() {
    return ThisThreadsHandles().multi;
}

}  // namespace jdrank::platform
