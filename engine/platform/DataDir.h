// DataDir: the folder that holds the player's own files (preferences).
#pragma once

#include <filesystem>

namespace engine {

// In this order: the folder set with Set (the --data-dir option),
// $XDG_DATA_HOME/tiliora when that variable holds an absolute path,
// $HOME/.local/share/tiliora (the home folder from the password database when
// HOME is unset), and as a last resort "tiliora-data" in the working folder.
// Get does not create the folder; whoever writes there does.
class DataDir {
public:
    // An empty path goes back to the default.
    static void Set(std::filesystem::path dir);
    static std::filesystem::path Get();
    // Get without the folder given to Set.
    static std::filesystem::path Default();
};

} // namespace engine
