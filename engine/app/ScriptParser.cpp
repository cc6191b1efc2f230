// ScriptParser: a hand-written line parser; each command checks its own words so a mistake names itself.
#include "engine/app/ScriptParser.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

#include <SDL_keyboard.h>

namespace engine {
namespace {

// Turns script text into commands without throwing for a bad line: a parse step returns false and
// puts the reason in `message`. Load reads a bounded file and hands it to Parse, which cuts it at
// newlines and gives each line to ParseLine, which picks the command by its first word and passes
// the rest to a helper for that command. The helpers work on views into the caller's text and copy
// what they keep into the ScriptCommand. They may leave that command half filled on failure, so
// ParseLine hands it out only on success.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Runs of spaces and tabs count as one gap, and the length check drops the empty piece after a
// trailing gap. No word in the result is therefore empty, which lets callers use front() on one
// unchecked. The views point into `text` and last no longer than it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// "word", built in place: g++ 12 warns (-Wrestrict, falsely) on "\"" + std::string(word).
std::string Quoted(std::string_view word) {
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '"';
    quoted.append(word);
    quoted += '"';
    return quoted;
}

// The whole word must be one finite number: "3s" stops from_chars before `end` and fails, and
// "inf" or "nan", which from_chars accepts, fail isfinite. `out` may already be overwritten when
// this returns false.
bool Number(std::string_view word, double& out) {
    // std::from_chars takes a leading '-' but not a '+', so the plus is dropped to let "+60" read
    // as 60.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

// Both ends of the range are allowed, so "0" and "3600" pass and "-1" or "3600.5" fail.
bool Seconds(std::string_view word, double& out, std::string& message) {
    if (!Number(word, out) || out < 0 || out > ScriptParser::kMaxSeconds) {
        message = Quoted(word) + " is not a number of seconds from 0 to 3600";
        return false;
    }
    return true;
}

// The bound is checked on the double before narrowing to float, so 1000000 passes and 1000001 is
// refused.
bool Coordinate(std::string_view word, float& out, std::string& message) {
    double value = 0;
    if (!Number(word, value) || std::fabs(value) > 1e6) {
        message = Quoted(word) + " is not a position in canvas units";
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// x is read first and a failure there skips y, so the message names the first bad word.
bool Point(std::string_view x, std::string_view y, ScriptTarget& out, std::string& message) {
    return Coordinate(x, out.point.x, message) && Coordinate(y, out.point.y, message);
}

// "@Cell 3" -> "Cell 3"
bool Name(std::string_view text, ScriptTarget& out, std::string& message) {
    text = Trim(text);
    // Blanks around the name are dropped, so "@ Cell 3" also gives "Cell 3". An "@" with nothing
    // after it is refused, because an empty name in a ScriptTarget means the point is used.
    if (text.empty() || text.front() != '@' || Trim(text.substr(1)).empty()) {
        message = "a node is named as @NAME";
        return false;
    }
    out.name = std::string(Trim(text.substr(1)));
    return true;
}

// Splits a trailing number off `text`: "Cell 5 0.5" -> "Cell 5" and 0.5. Nothing is
// split when the last word is not a number or nothing would be left before it.
bool TrailingNumber(std::string_view& text, double& out) {
    // `text` is cut only on success. On false it is merely trimmed, and `out` may hold a number
    // that was read before the split was turned down, so look at the result first.
    text = Trim(text);
    const auto space = text.find_last_of(" \t");
    if (space == std::string_view::npos) return false;
    if (!Number(text.substr(space + 1), out)) return false;
    const std::string_view rest = Trim(text.substr(0, space));
    // With "@ 5" the number is all there is to name the node, so it stays part of the name.
    if (rest.empty() || rest == "@") return false;
    text = rest;
    return true;
}

bool ParseTap(std::string_view args, const std::vector<std::string_view>& words, ScriptCommand& c,
              std::string& message) {
    // Everything after '@' is the name, numbers included: "tap @Cell 5" taps the node "Cell 5".
    if (!args.empty() && args.front() == '@') return Name(args, c.from, message);
    if (words.size() != 2) {
        message = "tap takes X Y or @NAME";
        return false;
    }
    return Point(words[0], words[1], c.from, message);
}

bool ParseHold(std::string_view args, const std::vector<std::string_view>& words, ScriptCommand& c,
               std::string& message) {
    if (!args.empty() && args.front() == '@') {
        double seconds = 0;
        std::string_view name = args;
        if (!TrailingNumber(name, seconds)) {
            message = "hold takes @NAME SECONDS: the last word is the time";
            return false;
        }
        // words.back() is the word TrailingNumber has just split off. It goes through Seconds
        // again because TrailingNumber accepts a number of any size: "hold @Cell 3 0.5" holds
        // "Cell 3" for 0.5, while "hold @Cell 4000" fails on the range.
        return Name(name, c.from, message) && Seconds(words.back(), c.seconds, message);
    }
    if (words.size() != 3) {
        message = "hold takes X Y SECONDS or @NAME SECONDS";
        return false;
    }
    return Point(words[0], words[1], c.from, message) && Seconds(words[2], c.seconds, message);
}

bool ParseDrag(std::string_view args, const std::vector<std::string_view>& words, ScriptCommand& c,
               std::string& message) {
    // Set before any parsing, so each form below only overwrites it when a time is written.
    c.seconds = ScriptParser::kDefaultDragSeconds;
    if (!args.empty() && args.front() == '@') {
        const auto split = args.find(" @");
        const auto splitTab = args.find("\t@");
        // npos is the largest size_t, so min gives the earlier of the two separators, or the only
        // one found, and gives npos only when neither is there.
        const auto at = std::min(split, splitTab);
        if (at == std::string_view::npos) {
            message = "drag takes @A @B [SECONDS]: the second name starts at \" @\"";
            return false;
        }
        std::string_view second = args.substr(at + 1);
        double seconds = 0;
        // In "@Hex 2 @Cell 5 0.3", `second` starts as "@Cell 5 0.3" and is cut here to "@Cell 5".
        // Without the 0.3 the 5 would be taken as the time and the name would be "Cell".
        if (TrailingNumber(second, seconds)) {
            const auto timeWord = Words(args).back();
            if (!Seconds(timeWord, c.seconds, message)) return false;
        }
        return Name(args.substr(0, at), c.from, message) && Name(second, c.to, message);
    }
    if (words.size() != 4 && words.size() != 5) {
        message = "drag takes X1 Y1 X2 Y2 [SECONDS] or @A @B [SECONDS]";
        return false;
    }
    if (!Point(words[0], words[1], c.from, message) || !Point(words[2], words[3], c.to, message)) return false;
    // With four words the default time stays; a fifth word must be a valid time.
    return words.size() == 4 || Seconds(words[4], c.seconds, message);
}

// Compares without regard to ASCII case. `lower` must already be in lower case, as only `word` is
// folded. The size check comes first to keep lower[i] in range.
bool Lower(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// "ctrl+shift+z": the modifiers as leading words ending in '+', then the key's name,
// looked up in SDL's table (which needs no initialised SDL) and kept in its spelling.
bool ParseKey(std::string_view args, ScriptCommand& c, std::string& message) {
    while (true) {
        const auto plus = args.find('+');
        // A '+' at the very end belongs to the key's name and is no separator. In "ctrl++" the
        // first pass takes "ctrl" and leaves "+", which ends the loop and is looked up as the key.
        if (plus == std::string_view::npos || plus + 1 >= args.size()) break;
        const std::string_view word = args.substr(0, plus);
        if (Lower(word, "ctrl") || Lower(word, "control")) {
            c.ctrl = true;
        } else if (Lower(word, "shift")) {
            c.shift = true;
        } else if (Lower(word, "alt")) {
            c.alt = true;
        } else {
            // An unknown word before a '+' ends the loop with the text uncut, so "foo+z" is looked
            // up whole and the error quotes all of it.
            break;
        }
        args.remove_prefix(plus + 1);
    }
    const std::string name(Trim(args));
    const SDL_Keycode code = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
    if (code == SDLK_UNKNOWN) {
        message = name.empty() ? "key takes a NAME, such as Right, Return or ctrl+z"
                               : Quoted(name) + " is not the name of a key";
        return false;
    }
    // Going from name to code and back gives one spelling for every way of typing it, so "return"
    // is stored as "Return". Copying into a std::string matters, as SDL may reuse the returned
    // buffer.
    c.key = SDL_GetKeyName(code);
    return true;
}

bool NothingAfter(std::string_view command, const std::vector<std::string_view>& words, std::string& message) {
    if (words.empty()) return true;
    message = std::string(command) + " takes nothing after it";
    return false;
}

} // namespace

bool ScriptParser::ParseLine(std::string_view line, std::optional<ScriptCommand>& out, std::string& message) {
    // Cleared first, so neither a blank line nor a bad one leaves the caller with an earlier
    // command.
    out.reset();
    // The first '#' cuts the line wherever it stands, so node names and file names cannot contain
    // one: "tap @Cell #3" taps "Cell".
    const auto hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    // Trim also removes the '\r' that CRLF line ends leave behind, since Parse splits at '\n'
    // only.
    line = Trim(line);
    if (line.empty()) return true;

    ScriptCommand c;
    c.text = std::string(line);
    const auto space = line.find_first_of(" \t");
    // With no blank in the line `space` is npos, and substr then takes the whole line as the
    // command.
    const std::string_view command = line.substr(0, space);
    const std::string_view args = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    const std::vector<std::string_view> words = Words(args);

    // Stays false unless a branch proves its words good. A branch that leaves it false must also
    // fill `message`, which becomes the reason in Parse's error.
    bool ok = false;
    if (command == "wait") {
        c.op = ScriptOp::Wait;
        if (words.size() != 1) {
            message = "wait takes SECONDS";
        } else {
            ok = Seconds(words[0], c.seconds, message);
        }
    } else if (command == "tap") {
        c.op = ScriptOp::Tap;
        ok = ParseTap(args, words, c, message);
    } else if (command == "drag") {
        c.op = ScriptOp::Drag;
        ok = ParseDrag(args, words, c, message);
    } else if (command == "hold") {
        c.op = ScriptOp::Hold;
        ok = ParseHold(args, words, c, message);
    } else if (command == "back" || command == "pause" || command == "resume" || command == "quit") {
        c.op = command == "back"    ? ScriptOp::Back
               : command == "pause" ? ScriptOp::Pause
               : command == "quit"  ? ScriptOp::Quit
                                    : ScriptOp::Resume;
        ok = NothingAfter(command, words, message);
    } else if (command == "focus") {
        if (words.size() == 1 && (words[0] == "on" || words[0] == "off")) {
            c.op = words[0] == "on" ? ScriptOp::FocusOn : ScriptOp::FocusOff;
            ok = true;
        } else {
            message = "focus takes on or off";
        }
    } else if (command == "clock") {
        c.op = ScriptOp::Clock;
        double seconds = 0;
        // The sign is required, so "clock 60" is refused and "clock +60" gives 60. The limit is 10
        // * 366 * 24 * 3600 = 316224000 seconds either way, used here in place of the 3600 that
        // Seconds allows.
        if (words.size() != 1 || (words[0].front() != '+' && words[0].front() != '-') || !Number(words[0], seconds) ||
            std::fabs(seconds) > 10.0 * 366 * 24 * 3600) {
            message = "clock takes +SECONDS or -SECONDS (at most ten years)";
        } else {
            c.seconds = seconds;
            ok = true;
        }
    } else if (command == "key") {
        c.op = ScriptOp::Key;
        ok = ParseKey(args, c, message);
    } else if (command == "shot" || command == "dump") {
        c.op = command == "shot" ? ScriptOp::Shot : ScriptOp::Dump;
        // The file is the whole rest of the line rather than one word, so "shot my frame.png"
        // keeps its space.
        c.file = std::string(args);
        ok = !c.file.empty();
        if (!ok) message = std::string(command) + " takes a FILE";
    } else {
        message = "unknown command " + Quoted(command);
    }
    if (!ok) return false;
    out = std::move(c);
    return true;
}

bool ScriptParser::Parse(std::string_view source, const std::string& fileName, std::vector<ScriptCommand>& out,
                         std::string& error) {
    out.clear();
    int lineNumber = 0;
    size_t start = 0;
    // `<=` lets the text after a final newline, and an empty source, count as one more blank line.
    // For "wait 1\n", start becomes 7, equal to the size, and the second pass reads an empty line
    // and stops. An empty source succeeds with no commands.
    while (start <= source.size()) {
        const auto end = source.find('\n', start);
        const std::string_view line =
            source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNumber;
        std::optional<ScriptCommand> command;
        std::string message;
        if (!ParseLine(line, command, message)) {
            std::string_view shown = line;
            if (const auto hash = shown.find('#'); hash != std::string_view::npos) shown = shown.substr(0, hash);
            error = Describe(fileName, lineNumber, Trim(shown), message);
            // All or nothing: commands from the good lines before the bad one are dropped as well.
            out.clear();
            return false;
        }
        if (command) {
            command->line = lineNumber;
            out.push_back(std::move(*command));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

// The failures found here return before Parse runs and leave `out` as it was; a bad line clears
// it.
bool ScriptParser::Load(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error) {
    // A folder opens as a file does and reads as empty: it would run as an empty script.
    std::error_code statError;
    // The error_code overload does not throw. For a path that cannot be examined it returns false,
    // and the open below reports the problem.
    if (std::filesystem::is_directory(file, statError)) {
        error = "the script " + file.string() + " is a folder, not a file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return false;
    }
    // Read in pieces up to the bound, so a file without end (a device, a pipe) stops here.
    std::string text;
    char piece[16 * 1024];
    // The loop tests gcount, not the stream, because the last short read sets failbit though it
    // delivered bytes. A file of 20000 bytes comes as 16384, then 3616, then 0.
    while (in.read(piece, sizeof piece), in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        // Checked after each piece, so memory use passes the bound by at most one piece. A file of
        // exactly kMaxScriptBytes is accepted.
        if (text.size() > kMaxScriptBytes) {
            error = "the script " + file.string() + " is longer than " + std::to_string(kMaxScriptBytes / 1024) +
                    " KiB";
            return false;
        }
    }
    // A normal end of file sets eofbit and failbit but not badbit, so this catches only a read
    // that broke off. Without it a partly read script would run as if complete.
    if (in.bad()) {
        error = "cannot read the script " + file.string();
        return false;
    }
    return Parse(text, file.string(), out, error);
}

// ScriptRunner::Fail uses this as well, so errors found while parsing and while running look the
// same.
std::string ScriptParser::Describe(const std::string& fileName, int line, std::string_view text,
                                   std::string_view reason) {
    return fileName + ":" + std::to_string(line) + ": " + std::string(text) + ": " + std::string(reason);
}

} // namespace engine
