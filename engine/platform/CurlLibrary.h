// CurlLibrary: libcurl's functions, looked up in the shared library at the first address read or request.
#pragma once

#include <curl/curl.h>

namespace engine {

// libcurl brings its TLS, compression and name libraries with it, which cost start-up
// time and resident memory before the first frame although nothing asks the network
// then. So the library is loaded, and curl's global state set up, on first use.
struct CurlLibrary {
    decltype(&::curl_global_init) GlobalInit = nullptr;
    decltype(&::curl_easy_strerror) EasyStrerror = nullptr;
    decltype(&::curl_easy_init) EasyInit = nullptr;
    decltype(&::curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&::curl_easy_setopt) EasySetopt = nullptr;
    decltype(&::curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&::curl_multi_init) MultiInit = nullptr;
    decltype(&::curl_multi_cleanup) MultiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) MultiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) MultiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) MultiPerform = nullptr;
    decltype(&::curl_multi_info_read) MultiInfoRead = nullptr;
    decltype(&::curl_multi_poll) MultiPoll = nullptr;
    decltype(&::curl_slist_append) SlistAppend = nullptr;
    decltype(&::curl_slist_free_all) SlistFreeAll = nullptr;
    decltype(&::curl_url) Url = nullptr;
    decltype(&::curl_url_cleanup) UrlCleanup = nullptr;
    decltype(&::curl_url_set) UrlSet = nullptr;
    decltype(&::curl_url_get) UrlGet = nullptr;
    decltype(&::curl_free) Free = nullptr;
    decltype(&::curl_easy_escape) Escape = nullptr;

    // The library, started, on every call after the first that found it; null when it is
    // missing, lacks a function or did not start (logged once as an error). Safe from any
    // thread. Never unloaded: other code in the process may share curl's TLS state.
    static const CurlLibrary* Get();
};

} // namespace engine
