// GameOptions: the command line of the game (developer switches, folders).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct GameOptions {
    bool help = false;
    std::string dataDir;        // --data-dir: where the preference file lives
    std::string resourcesDir;   // --resources: the resource folder
    // Developer switches of BuildTypeSettings.
    bool levelsUnlocked = false;      // --levels-unlocked
    bool testButtons = false;         // --test-buttons
    int levelsAvailable = 1;          // --levels-available N
    bool statistics = true;           // --no-statistics
    std::string store;                // --store GooglePlay|AppleStore (look at the other store's settings)
    int frames = 60;                  // --frames N: how long the start-up runs without a window
    std::string configUrl;            // --config-url URL: the configuration address (a development server)
};

// Parses argv[1..]; on a bad command line returns none and puts the reason in `error`.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error);

std::string GameOptionsUsage();
