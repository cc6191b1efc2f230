// OpenUrl: scheme allow-list, then fork/exec of the desktop's opener.
#include "engine/platform/OpenUrl.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/AsciiText.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

#if defined(__APPLE__)
constexpr const char* SystemOpenerProgram = "open";
#else
constexpr const char* SystemOpenerProgram = "xdg-open";
#endif

constexpr std::array<std::string_view, 5> AllowedSchemes = {"http", "https", "mailto", "market", "itms-apps"};

// The scheme as RFC 3986 shapes it (a letter, then letters, digits, "+", "-", "."),
// or empty when the text does not start with one.
std::string_view SchemeOf(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    const std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) {
        return {};
    }
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return scheme;
}

// Empty when the link may be opened; otherwise what the warning says about it.
// Only the scheme is ever quoted: the rest of a link can carry ids.
std::string RefusalReason(std::string_view url) {
    const std::string_view scheme = SchemeOf(url);
    if (scheme.empty() || scheme.size() > 16) {
        return "a link without a usable scheme";
    }
    bool allowed = false;
    for (std::string_view name : AllowedSchemes) {
        allowed = allowed || EqualsIgnoringCase(scheme, name);
    }
    if (!allowed) {
        return "a link with scheme \"" + std::string(scheme) + "\"";
    }
    if (scheme.size() + 1 == url.size()) {
        return "an empty \"" + std::string(scheme) + "\" link";
    }
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return "a link with control characters";
        }
    }
    return {};
}

void SystemOpen(const std::string& url) {
    // Everything the child needs is built before fork: between fork and exec
    // only async-signal-safe calls are allowed.
    char* const argv[] = {const_cast<char*>(SystemOpenerProgram), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        Log::Warning(std::string("OpenUrl: could not start ") + SystemOpenerProgram + ": " + std::strerror(errno));
        return;
    }
    if (child == 0) {
        // Fork twice so the opener is adopted by init and never lingers as our zombie.
        if (fork() == 0) {
            execvp(SystemOpenerProgram, argv);
        }
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

struct OpenerSlot {
    std::mutex mutex;
    UrlOpener opener;
};

OpenerSlot& Slot() {
    static OpenerSlot slot;
    return slot;
}

} // namespace

bool IsOpenableUrl(std::string_view url) { return RefusalReason(url).empty(); }

bool OpenUrl(const std::string& url) {
    if (const std::string reason = RefusalReason(url); !reason.empty()) {
        Log::Warning("OpenUrl: refused " + reason);
        return false;
    }
    UrlOpener opener;
    {
        std::lock_guard lock(Slot().mutex);
        opener = Slot().opener;
    }
    if (opener) {
        opener(url);
    } else {
        SystemOpen(url);
    }
    return true;
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(Slot().mutex);
    std::swap(Slot().opener, opener);
    return opener;
}

} // namespace engine
