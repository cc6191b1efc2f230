// DataDir: the XDG rule for per-user data, with an override for --data-dir.
#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Chooses the folder for player data from an override, the environment or the password database.
// Set and Get share one override behind a mutex; Default ignores it and reads the environment
// afresh on each call.
constexpr const char* AppFolder = "tiliora";

struct Override {
    std::mutex mutex;
    std::filesystem::path dir;
};

Override& State() {
    static Override state;
    return state;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives a return of 0 with found null, so both are tested. The home
    // string lies in buffer and is copied into the returned path before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return found->pw_dir;
    }
    return {};
}

} // namespace

void DataDir::Set(std::filesystem::path dir) {
    std::lock_guard lock(State().mutex);
    State().dir = std::move(dir);
}

std::filesystem::path DataDir::Get() {
    {
        // The lock covers only the override and is released before Default runs.
        std::lock_guard lock(State().mutex);
        if (!State().dir.empty()) {
            return State().dir;
        }
    }
    return Default();
}

std::filesystem::path DataDir::Default() {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / AppFolder;
    }
    if (const std::filesystem::path home = HomeFolder(); !home.empty()) {
        return home / ".local" / "share" / AppFolder;
    }
    static std::once_flag warned;
    std::call_once(warned, [] { Log::Warning("DataDir: no home folder, keeping player data in ./tiliora-data"); });
    return "tiliora-data";
}

} // namespace engine
