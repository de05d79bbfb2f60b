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

struct ThreadHandles {
    CURL* withStore = curl_easy_init();
    CURL* withoutStore = curl_easy_init();
    ~ThreadHandles() {
        curl_easy_cleanup(withStore);
        curl_easy_cleanup(withoutStore);
    }
};

}  // namespace

CURLSH* CurlShare() {
    static ShareState* const state = MakeShareState();
    return state->share;
}

CURL* ThreadHandle(bool withCookieStore) {
    CurlShare();  // global initialisation before the first easy handle
    thread_local ThreadHandles handles;
    CURL* handle = withCookieStore ? handles.withStore : handles.withoutStore;
    if (handle != nullptr)
        curl_easy_reset(handle);
    return handle;
}

}  // namespace jdrank::platform
