// GameOptions: a small hand-written parser; the game has few options and no dependency is worth it.
// Each option is one row of the table below: its name, the value it takes, its --help line
// and what it sets. The parser and the usage text are both read from that table.
#include "game/root/GameOptions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/app/GameTimeWallClock.h"
#include "engine/platform/HttpAddress.h"
#include "game/root/PopupNames.h"
#include "game/root/ViewNames.h"

namespace {

// The whole text must be the number: "12" passes, but "12px" stops at 'p', so ptr is not the end
// and it fails. Empty text, a leading blank or '+', and values too large for an int fail too.
// After a failure `out` may still have changed ("12px" leaves 12), so callers must go by the
// result.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// from_chars also reads "inf" and "nan" as numbers, hence the isfinite test. Exponents are fine:
// "1e3" is 1000.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "1080x1920": both sides whole numbers from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
    // For "1080x1920" the x is at index 4, giving "1080" and "1920". Only the first x splits, so
    // in "1080x1920x2" the second part is "1920x2", which ParseInt rejects; "x1920" fails on its
    // empty first part.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width >= 1 && height >= 1 &&
           width <= 16384 && height <= 16384;
}

// What one option's setter works on: the options so far, the option as typed, the reason
// of a refusal, and what the checks after the last option need to know.
struct Parsing {
    // Built up option by option and handed out only if the whole command line passes. Setters may
    // therefore store a value before checking it.
    GameOptions options;
    std::string arg;
    // Refers to the caller's string, so a reason written by a setter reaches the caller of
    // ParseGameOptions directly.
    std::string& error;
    // The default of 1 second looks the same as a typed "--after 1", so whether the option was
    // given has to be remembered apart from its value.
    bool afterGiven = false;
    bool adsFillGiven = false;

    // The result is always false, so a setter can store the reason and fail in one statement:
    // return p.Refuse(...).
    bool Refuse(std::string reason) {
        error = std::move(reason);
        return false;
    }
};

// Sets the option from its value (empty for a switch); false with `error` set refuses it.
using Setter = bool (*)(Parsing&, const std::string& value);

// The rows fill these members by position, so a new member belongs at the end with a default. A
// row that sets a later member but not `needs` writes {} in its place, as --view does.
struct Option {
    std::string_view name;
    std::string_view argument; // the value's name in --help; empty: a switch without a value
    std::string_view help;     // a '\n' goes on under the help column
    Setter set;
    std::string_view needs = {};         // a value that may not be empty: what it must be ("a file name")
    std::string (*helpList)() = nullptr; // appended to the help (the names it accepts)
    std::string_view alias = {};
};

// The field is a template argument, so each row gets a plain function of its own that fits the
// Setter pointer. `to` lets a switch turn something off: --no-statistics stores false in a field
// that starts as true.
template <bool GameOptions::*field, bool to>
bool Switch(Parsing& p, const std::string&) {
    p.options.*field = to;
    return true;
}

// Takes any text, the empty one included. Rows that must not be empty say so through `needs`,
// which ParseGameOptions checks after this has run.
template <std::string GameOptions::*field>
bool Text(Parsing& p, const std::string& value) {
    p.options.*field = value;
    return true;
}

// The lowest allowed value is part of the row: "--frames 0" is refused with a minimum of 1, while
// "--notify 0" is accepted, since there -1 stands for not given.
template <int GameOptions::*field, int min>
bool Number(Parsing& p, const std::string& value) {
    int& out = p.options.*field;
    if (!ParseInt(value, out) || out < min) {
        return p.Refuse(p.arg + " needs a whole number of at least " + std::to_string(min) + ", not \"" + value + "\"");
    }
    return true;
}

// The address only, never repeated: the same rule as every request the game makes.
template <std::string GameOptions::*field>
bool Host(Parsing& p, const std::string& value) {
    // The address is checked as typed, and only an accepted one loses its trailing slashes,
    // however many there are. An empty refusal means accepted.
    std::string& host = p.options.*field;
    host = value;
    if (const std::string refusal = engine::HttpAddress::Refusal(host); !refusal.empty()) {
        return p.Refuse(p.arg + " is refused: " + refusal);
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    return true;
}

// Splits nothing, only checks the first colon: "7:ab" has it at 1 and passes, ":ab" has it at 0,
// and in "7:" it is the last character. Further colons count as part of the token, so "7:a:b"
// passes. The text is stored whole.
bool SyncLogin(Parsing& p, const std::string& value) {
    p.options.syncLogin = value;
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
        // Neither part is repeated: the token is a secret.
        return p.Refuse("--sync-login is ID:TOKEN, both parts given");
    }
    return true;
}

// Both accepted words are settled first, so the choice below can treat whatever is not "house" as
// nofill.
bool Ads(Parsing& p, const std::string& value) {
    if (value != "nofill" && value != "house") return p.Refuse("--ads is nofill or house, not \"" + value + "\"");
    p.options.ads = value == "house" ? GameOptions::AdsNetwork::House : GameOptions::AdsNetwork::NoFill;
    return true;
}

// adsFill is true by default, so a typed "yes" would leave no trace. The flag lets
// CheckCombinations refuse --ads-fill without the house ads in that case too.
bool AdsFill(Parsing& p, const std::string& value) {
    p.adsFillGiven = true;
    if (value != "yes" && value != "no") return p.Refuse("--ads-fill is yes or no, not \"" + value + "\"");
    p.options.adsFill = value == "yes";
    return true;
}

// The spelling must match exactly, capitals included. BuildGameScene compares the stored text with
// "AppleStore" and takes any other non-empty name as GooglePlay, so a third store has to be added
// there as well.
bool Store(Parsing& p, const std::string& value) {
    p.options.store = value;
    if (value != "GooglePlay" && value != "AppleStore") {
        return p.Refuse("--store is GooglePlay or AppleStore, not \"" + value + "\"");
    }
    return true;
}

// Writes straight into width and height, which both stay 0 if the option is not given.
bool Size(Parsing& p, const std::string& value) {
    if (!ParseSize(value, p.options.width, p.options.height)) {
        return p.Refuse("--size is WIDTHxHEIGHT in whole pixels (such as 1080x1920), not \"" + value + "\"");
    }
    return true;
}

// Both limits are included: 0 and 3600 pass, -1 and 3601 do not. Whether the option makes sense
// without --screenshot is decided at the end of ParseGameOptions, as --screenshot may still
// follow.
bool After(Parsing& p, const std::string& value) {
    p.afterGiven = true;
    double& after = p.options.after;
    if (!ParseSeconds(value, after) || after < 0 || after > 3600) {
        return p.Refuse("--after needs seconds from 0 to 3600, not \"" + value + "\"");
    }
    return true;
}

bool Renderer(Parsing& p, const std::string& value) {
    p.options.renderer = value;
    if (value != "auto" && value != "software" && value != "accelerated") {
        return p.Refuse("--renderer is auto, software or accelerated");
    }
    return true;
}

// The check, the message and the --help line draw on the names in ViewNames.h, so none are listed
// here.
bool View(Parsing& p, const std::string& value) {
    p.options.view = value;
    if (!FindViewName(value)) return p.Refuse("--view is one of " + ViewNameList() + ", not \"" + value + "\"");
    return true;
}

bool Popup(Parsing& p, const std::string& value) {
    p.options.popup = value;
    if (!FindPopupName(value)) return p.Refuse("--popup is one of " + PopupNameList() + ", not \"" + value + "\"");
    return true;
}

// Parse gives an optional, and an empty one means the text was not a time. The field is then empty
// as well, the same as without the option.
bool Clock(Parsing& p, const std::string& value) {
    p.options.clock = engine::GameTimeWallClock::Parse(value);
    if (!p.options.clock) {
        return p.Refuse("--clock is a local time as YYYY-MM-DDTHH:MM:SS (such as 2026-12-24T08:30:00), not \"" + value +
                        "\"");
    }
    return true;
}

using O = GameOptions;

// In the order of --help.
const std::array kOptions{
    Option{"--data-dir", "DIR", "keep the player's preferences in DIR", Text<&O::dataDir>},
    Option{"--resources", "DIR", "read the game's resources from DIR", Text<&O::resourcesDir>},
    Option{"--levels-unlocked", "", "open every pack and level (developer)", Switch<&O::levelsUnlocked, true>},
    Option{"--test-buttons", "", "show the developer buttons and the frame-rate overlay",
           Switch<&O::testButtons, true>},
    Option{"--levels-available", "N", "open N uncompleted levels of a pack at once (developer)",
           Number<&O::levelsAvailable, 1>},
    Option{"--no-statistics", "", "send no analytics events", Switch<&O::statistics, false>},
    Option{"--analytics-log", "FILE", "write every analytics event and screen view to FILE, one JSON line each",
           Text<&O::analyticsLog>, "a file name"},
    Option{"--analytics-enabled", "", "send analytics to the collector in this run (developer)",
           Switch<&O::analyticsEnabled, true>},
    Option{"--analytics-host", "URL",
           "send the install registration and analytics to URL (https, or http to this machine)",
           Host<&O::analyticsHost>},
    Option{"--services-host", "URL", "use URL for the maker's services (https, or http to this machine)",
           Host<&O::servicesHost>},
    Option{"--sync-login", "ID:TOKEN", "log in for progress sync as ID with TOKEN (developer; loopback servers)",
           SyncLogin},
    Option{"--measurement-id", "ID", "the collector's measurement id (developer; default: the build settings)",
           Text<&O::measurementId>},
    Option{"--measurement-secret", "S", "the collector's secret (developer; default: the build settings)",
           Text<&O::measurementSecret>},
    Option{"--store", "NAME", "use the build settings of GooglePlay or AppleStore", Store},
    Option{"--ads", "NETWORK", "nofill (no ad ever, the default) or house (the game's own ads, developer)", Ads},
    Option{"--ads-fill", "yes|no", "whether the house ads have an ad to show (yes)", AdsFill},
    Option{"--frames", "N", "quit after N frames (a smoke test of the window)", Number<&O::frames, 1>},
    Option{"--config-url", "URL", "download the configuration from URL (https, or http to this machine)",
           Text<&O::configUrl>},
    Option{"--level", "NAME", "play the level file Levels/NAME on a bare level screen (developer)", Text<&O::level>,
           "a level file name (such as dev_side3)"},
    Option{"--play", "TITLE", "play the catalogue level TITLE (such as 1-7) without charging energy (developer)",
           Text<&O::play>, "a level title (such as 1-7)"},
    Option{"--lang", "CODE", "show the texts in the language CODE (en, de, es, fr, ja, ru) in this run only",
           Text<&O::lang>, "a language code (such as de)"},
    Option{"--gallery", "", "show the gallery of sprites, fonts and widgets instead of the game",
           Switch<&O::gallery, true>},
    Option{"--fullscreen", "", "start in full screen (F11 switches)", Switch<&O::fullscreen, true>},
    Option{"--renderer", "R", "auto (the GPU if there is one), software or accelerated", Renderer},
    Option{"--screenshot", "FILE", "draw without a window and write the frame to FILE as PNG", Text<&O::screenshot>,
           "a file name"},
    Option{"--size", "WxH", "pixel size of the screenshot (1080x1920), or the window's size", Size},
    Option{"--after", "SECONDS", "game time to run before the screenshot is taken (1; after a script 0)", After},
    Option{"--script", "FILE",
           "run the commands of FILE against the game's clock, in the window or\n"
           "with --screenshot (wait, tap, drag, hold, back, key, pause, resume,\n"
           "focus, quit, clock, shot, dump); a line that cannot run exits with 3",
           Text<&O::script>, "a file name"},
    Option{"--view", "NAME", "show that view first: ", View, {}, ViewNameList},
    Option{"--popup", "NAME", "open that popup over the first view: ", Popup, {}, PopupNameList},
    Option{"--clock", "TIME", "start the local clock at TIME (YYYY-MM-DDTHH:MM:SS); it runs on with the game", Clock},
    Option{"--notify", "ID", "show the notification ID now and exit (what its timer runs)", Number<&O::notify, 0>},
    Option{"--opened-from-notification", "ID", "this launch was opened from the notification ID",
           Number<&O::openedFromNotification, 0>},
    Option{"--help", "", "this text", Switch<&O::help, true>, {}, nullptr, "-h"},
};

// The column where the help texts start, after "  " and the option with its value.
constexpr std::size_t kHelpColumn = 26;

// Names must match in full, so "--size=10x10" is not found. The test for an empty alias matters:
// without it an empty argument would equal the missing alias of the first row and be taken for
// --data-dir. The pointer is into the constant table and stays valid.
const Option* FindOption(std::string_view arg) {
    for (const Option& option : kOptions) {
        if (arg == option.name || (!option.alias.empty() && arg == option.alias)) return &option;
    }
    return nullptr;
}

// What only the whole command line can tell: options that do not go together.
bool CheckCombinations(Parsing& p) {
    // Runs after the last option, so the order typed makes no difference. The first rule broken
    // gives the reason; further ones are not reported.
    const GameOptions& o = p.options;
    if (o.gallery && !o.level.empty()) {
        return p.Refuse("--gallery and --level each choose what to show; give one of them");
    }
    // Also refused if both --gallery and --level were given, but that pair has already been caught
    // above.
    if (!o.play.empty() && (o.gallery || !o.level.empty())) {
        return p.Refuse("--play plays a level of the game; it does not go with --gallery or --level");
    }
    if (!o.view.empty() && (o.gallery || !o.level.empty())) {
        return p.Refuse("--view shows a view of the game; it does not go with --gallery or --level");
    }
    // Looks at the final network: "--ads-fill no --ads house" passes although the network comes
    // second, and --ads-fill alone fails because the default is NoFill.
    if (p.adsFillGiven && o.ads != GameOptions::AdsNetwork::House) {
        return p.Refuse("--ads-fill only goes with --ads house");
    }
    if (!o.popup.empty() && (o.gallery || !o.level.empty())) {
        return p.Refuse("--popup opens a popup of the game; it does not go with --gallery or --level");
    }
    return true;
}

} // namespace

// Reads from left to right and stops at the first refusal. An option given twice keeps its last
// value. --help gets no special treatment: a bad option beside it still fails the whole line.
// `error` is written only on failure, so on success it keeps whatever the caller had in it.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    Parsing p{.options = {}, .arg = {}, .error = error};
    for (size_t i = 0; i < args.size(); ++i) {
        p.arg = args[i];
        const Option* option = FindOption(p.arg);
        if (!option) {
            error = "unknown option \"" + p.arg + "\"";
            return std::nullopt;
        }
        // Stays empty for a switch, whose setter ignores it.
        std::string value;
        if (!option->argument.empty()) {
            if (i + 1 >= args.size()) {
                error = p.arg + " needs a value";
                return std::nullopt;
            }
            // Steps past the value, so the loop goes on with the next option: in "--frames 10
            // --gallery", i moves from 0 to 1 here and the loop takes it to 2. The value is taken
            // whatever it looks like, even if it starts with "--".
            value = args[++i];
        }
        // The setter has already put its reason in `error` through Refuse.
        if (!option->set(p, value)) return std::nullopt;
        // The setter has stored the empty value by now, but the options are dropped with the
        // refusal. Rows without `needs` may accept an empty value: an empty --data-dir leaves the
        // field as if it were not given.
        if (!option->needs.empty() && value.empty()) {
            error = p.arg + " needs " + std::string(option->needs);
            return std::nullopt;
        }
    }
    if (!CheckCombinations(p)) return std::nullopt;
    // A script does its own waiting, so the default second is dropped, but a typed --after is
    // kept. This has to wait until all options are read, since --after may come after --script.
    if (!p.options.script.empty() && !p.afterGiven) p.options.after = 0;
    // A script does not lift this rule: --after together with --script still needs --screenshot.
    if (p.afterGiven && p.options.screenshot.empty()) {
        error = "--after only goes with --screenshot";
        return std::nullopt;
    }
    return p.options;
}

// Prints the rows in table order, one per option, so a new row shows up in --help without a change
// here. The alias is not printed.
std::string GameOptionsUsage() {
    std::string usage = "usage: tiliora [options]\n";
    for (const Option& option : kOptions) {
        // "  --lang CODE" is 13 characters, so 13 blanks take it to column 26. "
        // --opened-from-notification ID" is 31 already and gets the minimum of 2, so its help
        // starts further right.
        std::string line = "  ";
        line += option.name;
        if (!option.argument.empty()) {
            line += ' ';
            line += option.argument;
        }
        // At least two blanks before the help, also after an option longer than the column.
        line.append(line.size() + 2 > kHelpColumn ? 2 : kHelpColumn - line.size(), ' ');
        // Copied character by character so that each '\n' can be followed by 26 blanks, which
        // lines the next row of a long help text, such as that of --script, up with the first.
        for (const char c : option.help) {
            line += c;
            if (c == '\n') line.append(kHelpColumn, ' ');
        }
        // The accepted names are fetched while the text is built and follow directly on the help,
        // which is why those rows end in ": ".
        if (option.helpList) line += option.helpList();
        usage += line + "\n";
    }
    return usage;
}
