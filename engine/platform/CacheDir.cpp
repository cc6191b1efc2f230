// CacheDir: the XDG cache folder of the game, by the name of what it holds.
#include "engine/platform/CacheDir.h"

#include <cstdlib>

namespace engine {

std::filesystem::path CacheDir::Folder(std::string_view name) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "tiliora" / name;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / ".cache" / "tiliora" / name;
    return {};
}

} // namespace engine
