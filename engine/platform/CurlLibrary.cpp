// CurlLibrary: finding libcurl and its functions at run time, and starting it once.
#include "engine/platform/CurlLibrary.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Fills a table of libcurl function pointers and starts curl, once per process. Get triggers
// LoadOnce through a static; that opens the library, binds each function with this helper, which
// logs the one it cannot find, and then runs curl's global init. Callers receive the table only if
// all of this worked, and otherwise null.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot) {
    std::string error;
    if (shared_library::Bind(handle, name, slot, "libcurl", error)) return true;
    Log::Error("HTTP unavailable: " + error);
    return false;
}

// `ok` turns true only at the very end of LoadOnce, so a table that is partly filled or not
// started is never handed out.
struct Loaded {
    CurlLibrary library;
    bool ok = false;
};

Loaded LoadOnce() {
    Loaded result;
    // The versioned name, the one of the OpenSSL build the headers describe.
    std::string error;
    void* handle = shared_library::Open("libcurl.so.4", "libcurl", error);
    if (!handle) {
        Log::Error("HTTP unavailable: " + error);
        return result;
    }
    CurlLibrary& c = result.library;
    // Stops at the first missing function, which keeps the log to a single error.
    const bool bound =
        Bind(handle, "curl_global_init", c.GlobalInit) && Bind(handle, "curl_easy_strerror", c.EasyStrerror) &&
        Bind(handle, "curl_easy_init", c.EasyInit) && Bind(handle, "curl_easy_cleanup", c.EasyCleanup) &&
        Bind(handle, "curl_easy_setopt", c.EasySetopt) && Bind(handle, "curl_easy_getinfo", c.EasyGetinfo) &&
        Bind(handle, "curl_multi_init", c.MultiInit) && Bind(handle, "curl_multi_cleanup", c.MultiCleanup) &&
        Bind(handle, "curl_multi_add_handle", c.MultiAddHandle) &&
        Bind(handle, "curl_multi_remove_handle", c.MultiRemoveHandle) &&
        Bind(handle, "curl_multi_perform", c.MultiPerform) && Bind(handle, "curl_multi_info_read", c.MultiInfoRead) &&
        Bind(handle, "curl_multi_poll", c.MultiPoll) && Bind(handle, "curl_slist_append", c.SlistAppend) &&
        Bind(handle, "curl_slist_free_all", c.SlistFreeAll) && Bind(handle, "curl_url", c.Url) &&
        Bind(handle, "curl_url_cleanup", c.UrlCleanup) && Bind(handle, "curl_url_set", c.UrlSet) &&
        Bind(handle, "curl_url_get", c.UrlGet) && Bind(handle, "curl_free", c.Free) &&
        Bind(handle, "curl_easy_escape", c.Escape);
    if (!bound) return result;
    // Has to come before any other use of curl, and running inside the static's initialisation
    // keeps two threads from starting it at once. EasyStrerror is already bound here, so a failure
    // can be put into words.
    const CURLcode code = c.GlobalInit(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        Log::Error(std::string("HTTP unavailable: curl did not start: ") + c.EasyStrerror(code));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

// The pointer refers to the static, so it stays valid and the same between calls. A failure is
// remembered too: later calls return null without another attempt or log line.
const CurlLibrary* CurlLibrary::Get() {
    static const Loaded loaded = LoadOnce();
    return loaded.ok ? &loaded.library : nullptr;
}

} // namespace engine
