// GameOptions: a small hand-written parser; the game has few options and no dependency is worth it.
#include "game/shell/GameOptions.h"

#include <charconv>

namespace {

// Turns the argument list into a GameOptions in one pass from left to right. Options with a value
// take the following argument through two local helpers, and the first mistake ends the parse with
// a reason in the error text and no options at all.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Both tests are needed: "12x" converts to 12 without an error but stops at the x, while an
    // empty text, "+5" or a number too big for an int sets the error code.
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            // Advancing the loop's own index keeps the value from being read as an option next.
            // Whatever follows is taken, even if it starts with dashes.
            out = args[++i];
            return true;
        };
        auto number = [&](int& out, int min) {
            std::string text;
            if (!value(text)) return false;
            // The conversion writes to the option before the minimum is checked, so "--frames 0"
            // stores 0 and then fails; the caller returns none, and that 0 goes no further.
            if (!ParseInt(text, out) || out < min) {
                error = arg + " needs a whole number of at least " + std::to_string(min) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a later bad option still makes the whole line fail.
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
        } else if (arg == "--store") {
            if (!value(options.store)) return std::nullopt;
            // The match is exact, including case: "googleplay" is refused. Without the option the
            // store stays empty.
            if (options.store != "GooglePlay" && options.store != "AppleStore") {
                error = "--store is GooglePlay or AppleStore, not \"" + options.store + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // A repeated option keeps its last value: "--frames 10 --frames 20" gives 20.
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
           "  --store NAME            use the build settings of GooglePlay or AppleStore\n"
           "  --frames N              frames the start-up runs for without a window\n"
           "  --config-url URL        download the configuration from URL (https, or http to this machine)\n"
           "  --help                  this text\n";
}
