// GameOptions: a small hand-written parser; the game has few options and no dependency is worth it.
#include "game/root/GameOptions.h"

#include <charconv>
#include <cmath>

#include "engine/app/GameTimeWallClock.h"
#include "engine/platform/HttpAddress.h"
#include "game/root/PopupNames.h"
#include "game/root/ViewNames.h"

namespace {

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "1080x1920": both sides whole numbers from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width >= 1 &&
           height >= 1 && width <= 16384 && height <= 16384;
}

} // namespace

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions options;
    bool afterGiven = false;
    bool adsFillGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](int& out, int min) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseInt(text, out) || out < min) {
                error = arg + " needs a whole number of at least " + std::to_string(min) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
        } else if (arg == "--resources") {
            if (!value(options.resourcesDir)) return std::nullopt;
        } else if (arg == "--levels-unlocked") {
            options.levelsUnlocked = true;
        } else if (arg == "--test-buttons") {
            options.testButtons = true;
        } else if (arg == "--no-statistics") {
            options.statistics = false;
        } else if (arg == "--levels-available") {
            if (!number(options.levelsAvailable, 1)) return std::nullopt;
        } else if (arg == "--frames") {
            if (!number(options.frames, 1)) return std::nullopt;
        } else if (arg == "--config-url") {
            if (!value(options.configUrl)) return std::nullopt;
        } else if (arg == "--analytics-log") {
            if (!value(options.analyticsLog)) return std::nullopt;
            if (options.analyticsLog.empty()) {
                error = "--analytics-log needs a file name";
                return std::nullopt;
            }
        } else if (arg == "--analytics-enabled") {
            options.analyticsEnabled = true;
        } else if (arg == "--analytics-host" || arg == "--services-host") {
            std::string& host = arg == "--analytics-host" ? options.analyticsHost : options.servicesHost;
            if (!value(host)) return std::nullopt;
            // The address only, never repeated: the same rule as every request the game makes.
            if (const std::string refusal = engine::HttpAddress::Refusal(host); !refusal.empty()) {
                error = arg + " is refused: " + refusal;
                return std::nullopt;
            }
            while (!host.empty() && host.back() == '/') host.pop_back();
        } else if (arg == "--sync-login") {
            if (!value(options.syncLogin)) return std::nullopt;
            const std::size_t colon = options.syncLogin.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == options.syncLogin.size()) {
                // Neither part is repeated: the token is a secret.
                error = "--sync-login is ID:TOKEN, both parts given";
                return std::nullopt;
            }
        } else if (arg == "--measurement-id") {
            if (!value(options.measurementId)) return std::nullopt;
        } else if (arg == "--measurement-secret") {
            if (!value(options.measurementSecret)) return std::nullopt;
        } else if (arg == "--ads") {
            std::string text;
            if (!value(text)) return std::nullopt;
            if (text != "nofill" && text != "house") {
                error = "--ads is nofill or house, not \"" + text + "\"";
                return std::nullopt;
            }
            options.ads = text == "house" ? GameOptions::AdsNetwork::House : GameOptions::AdsNetwork::NoFill;
        } else if (arg == "--ads-fill") {
            adsFillGiven = true;
            std::string text;
            if (!value(text)) return std::nullopt;
            if (text != "yes" && text != "no") {
                error = "--ads-fill is yes or no, not \"" + text + "\"";
                return std::nullopt;
            }
            options.adsFill = text == "yes";
        } else if (arg == "--store") {
            if (!value(options.store)) return std::nullopt;
            if (options.store != "GooglePlay" && options.store != "AppleStore") {
                error = "--store is GooglePlay or AppleStore, not \"" + options.store + "\"";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return std::nullopt;
            if (options.screenshot.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            std::string text;
            if (!value(text)) return std::nullopt;
            if (!ParseSize(text, options.width, options.height)) {
                error = "--size is WIDTHxHEIGHT in whole pixels (such as 1080x1920), not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (arg == "--after") {
            afterGiven = true;
            std::string text;
            if (!value(text)) return std::nullopt;
            if (!ParseSeconds(text, options.after) || options.after < 0 || options.after > 3600) {
                error = "--after needs seconds from 0 to 3600, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (arg == "--level") {
            if (!value(options.level)) return std::nullopt;
            if (options.level.empty()) {
                error = "--level needs a level file name (such as dev_side3)";
                return std::nullopt;
            }
        } else if (arg == "--play") {
            if (!value(options.play)) return std::nullopt;
            if (options.play.empty()) {
                error = "--play needs a level title (such as 1-7)";
                return std::nullopt;
            }
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--renderer") {
            if (!value(options.renderer)) return std::nullopt;
            if (options.renderer != "auto" && options.renderer != "software" && options.renderer != "accelerated") {
                error = "--renderer is auto, software or accelerated";
                return std::nullopt;
            }
        } else if (arg == "--script") {
            if (!value(options.script)) return std::nullopt;
            if (options.script.empty()) {
                error = "--script needs a file name";
                return std::nullopt;
            }
        } else if (arg == "--view") {
            if (!value(options.view)) return std::nullopt;
            if (!FindViewName(options.view)) {
                error = "--view is one of " + ViewNameList() + ", not \"" + options.view + "\"";
                return std::nullopt;
            }
        } else if (arg == "--popup") {
            if (!value(options.popup)) return std::nullopt;
            if (!FindPopupName(options.popup)) {
                error = "--popup is one of " + PopupNameList() + ", not \"" + options.popup + "\"";
                return std::nullopt;
            }
        } else if (arg == "--clock") {
            std::string text;
            if (!value(text)) return std::nullopt;
            options.clock = engine::GameTimeWallClock::Parse(text);
            if (!options.clock) {
                error = "--clock is a local time as YYYY-MM-DDTHH:MM:SS (such as 2026-12-24T08:30:00), not \"" +
                        text + "\"";
                return std::nullopt;
            }
        } else if (arg == "--notify") {
            if (!number(options.notify, 0)) return std::nullopt;
        } else if (arg == "--opened-from-notification") {
            if (!number(options.openedFromNotification, 0)) return std::nullopt;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    if (options.gallery && !options.level.empty()) {
        error = "--gallery and --level each choose what to show; give one of them";
        return std::nullopt;
    }
    if (!options.play.empty() && (options.gallery || !options.level.empty())) {
        error = "--play plays a level of the game; it does not go with --gallery or --level";
        return std::nullopt;
    }
    if (!options.view.empty() && (options.gallery || !options.level.empty())) {
        error = "--view shows a view of the game; it does not go with --gallery or --level";
        return std::nullopt;
    }
    if (adsFillGiven && options.ads != GameOptions::AdsNetwork::House) {
        error = "--ads-fill only goes with --ads house";
        return std::nullopt;
    }
    if (!options.popup.empty() && (options.gallery || !options.level.empty())) {
        error = "--popup opens a popup of the game; it does not go with --gallery or --level";
        return std::nullopt;
    }
    if (!options.script.empty() && !afterGiven) options.after = 0;
    if (afterGiven && options.screenshot.empty()) {
        error = "--after only goes with --screenshot";
        return std::nullopt;
    }
    return options;
}

std::string GameOptionsUsage() {
    return "usage: tiliora [options]\n"
           "  --data-dir DIR          keep the player's preferences in DIR\n"
           "  --resources DIR         read the game's resources from DIR\n"
           "  --levels-unlocked       open every pack and level (developer)\n"
           "  --test-buttons          show the developer buttons and the frame-rate overlay\n"
           "  --levels-available N    open N uncompleted levels of a pack at once (developer)\n"
           "  --no-statistics         send no analytics events\n"
           "  --analytics-log FILE    write every analytics event and screen view to FILE, one JSON line each\n"
           "  --analytics-enabled     send analytics to the collector in this run (developer)\n"
           "  --analytics-host URL    send the install registration and analytics to URL (https, or http to this machine)\n"
           "  --services-host URL     use URL for the maker's services (https, or http to this machine)\n"
           "  --sync-login ID:TOKEN   log in for progress sync as ID with TOKEN (developer; loopback servers)\n"
           "  --measurement-id ID     the collector's measurement id (developer; default: the build settings)\n"
           "  --measurement-secret S  the collector's secret (developer; default: the build settings)\n"
           "  --store NAME            use the build settings of GooglePlay or AppleStore\n"
           "  --ads NETWORK           nofill (no ad ever, the default) or house (the game's own ads, developer)\n"
           "  --ads-fill yes|no       whether the house ads have an ad to show (yes)\n"
           "  --frames N              quit after N frames (a smoke test of the window)\n"
           "  --config-url URL        download the configuration from URL (https, or http to this machine)\n"
           "  --level NAME            play the level file Levels/NAME on a bare level screen (developer)\n"
           "  --play TITLE            play the catalogue level TITLE (such as 1-7) without charging energy (developer)\n"
           "  --gallery               show the gallery of sprites, fonts and widgets instead of the game\n"
           "  --fullscreen            start in full screen (F11 switches)\n"
           "  --renderer R            auto (the GPU if there is one), software or accelerated\n"
           "  --screenshot FILE       draw without a window and write the frame to FILE as PNG\n"
           "  --size WxH              pixel size of the screenshot (1080x1920), or the window's size\n"
           "  --after SECONDS         game time to run before the screenshot is taken (1; after a script 0)\n"
           "  --script FILE           run the commands of FILE against the game's clock, in the window or\n"
           "                          with --screenshot (wait, tap, drag, hold, back, pause, resume, focus,\n"
           "                          quit, clock, shot, dump); a line that cannot run exits with 3\n"
           "  --view NAME             show that view first: " + ViewNameList() + "\n"
           "  --popup NAME            open that popup over the first view: " + PopupNameList() + "\n"
           "  --clock TIME            start the local clock at TIME (YYYY-MM-DDTHH:MM:SS); it runs on with the game\n"
           "  --notify ID             show the notification ID now and exit (what its timer runs)\n"
           "  --opened-from-notification ID  this launch was opened from the notification ID\n"
           "  --help                  this text\n";
}
