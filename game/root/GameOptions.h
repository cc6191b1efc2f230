// GameOptions: the command line of the game (developer switches, folders).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/LocalClock.h"

// The fields the command line sets; each option is one row of the table in GameOptions.cpp.
struct GameOptions {
    enum class AdsNetwork { NoFill, House };
    bool help = false;
    std::string dataDir;      // --data-dir: where the preference file lives
    std::string resourcesDir; // --resources: the resource folder
    // Developer switches of BuildTypeSettings.
    bool levelsUnlocked = false; // --levels-unlocked
    bool testButtons = false;    // --test-buttons
    int levelsAvailable = 1;     // --levels-available N
    bool statistics = true;      // --no-statistics
    std::string store;           // --store GooglePlay|AppleStore (look at the other store's settings)
    int frames = 0;              // --frames N: quit after N frames (0: when the window is closed)
    std::string configUrl;       // --config-url URL: the configuration address (a development server)
    // Analytics (developer).
    std::string analyticsLog;      // --analytics-log FILE: every event and screen view as a JSON line
    bool analyticsEnabled = false; // --analytics-enabled: the measurement sender on for this run
    std::string analyticsHost;     // --analytics-host URL: registration and measurement on another host
    std::string servicesHost;      // --services-host URL: the maker's services (sync) on another host
    std::string syncLogin;         // --sync-login ID:TOKEN: a developer's login for sync (never logged)
    std::string measurementId;     // --measurement-id ID: the collector's measurement id
    std::string measurementSecret; // --measurement-secret SECRET: the collector's secret (never logged)
    // Ads (developer).
    AdsNetwork ads = AdsNetwork::NoFill; // --ads nofill|house: the network that has no ad, or the house ads
    bool adsFill = true;                 // --ads-fill yes|no: whether the house ads have an ad to show
    // Drawing.
    std::string screenshot;        // --screenshot FILE: draw one frame off-screen into a PNG and exit
    int width = 0;                 // --size WxH: pixels of the screenshot, points of the window
    int height = 0;                //   (0: a 1080 x 1920 screenshot, a window that fits the display)
    double after = 1.0;            // --after SECONDS: game time the screenshot waits for first (after a script: 0)
    bool gallery = false;          // --gallery: show the drawing layer's gallery instead of the game
    std::string level;             // --level NAME: a bare level screen with Levels/NAME (developer)
    std::string play;              // --play TITLE: play the catalogue level TITLE (developer, no energy charged)
    std::string lang;              // --lang CODE: the texts in that language for this run (not stored)
    bool fullscreen = false;       // --fullscreen (F11 switches in the window)
    std::string renderer = "auto"; // --renderer auto|software|accelerated: how the window draws
    // Scripted runs (developer).
    std::string script;                    // --script FILE: commands run against the game's clock
    std::string view;                      // --view NAME: the view shown first (one of ViewNames())
    std::string popup;                     // --popup NAME: a popup opened over the first view (one of PopupNames())
    std::optional<engine::DateTime> clock; // --clock YYYY-MM-DDTHH:MM:SS: the local time to start at
    // Local notifications (desktop).
    int notify = -1;                 // --notify ID: show that notification now and exit (its timer runs this)
    int openedFromNotification = -1; // --opened-from-notification ID: this launch came from that notification
};

// Parses argv[1..]; on a bad command line returns none and puts the reason in `error`.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error);

std::string GameOptionsUsage();
