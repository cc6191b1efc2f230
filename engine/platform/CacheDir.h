// CacheDir: the folder for what the game may keep between runs and rebuild at any time.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// $XDG_CACHE_HOME/tiliora/<name> when that variable holds an absolute path, else
// $HOME/.cache/tiliora/<name>; empty without either (then nothing is cached). Not
// created here: whoever writes there does.
class CacheDir {
public:
    static std::filesystem::path Folder(std::string_view name);
};

} // namespace engine
