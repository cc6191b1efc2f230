// ScriptParser: the text of a developer script (`tiliora --script FILE`) turned into commands, one a line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class ScriptOp { Wait, Tap, Drag, Hold, Back, Pause, Resume, FocusOff, FocusOn, Quit, Clock, Shot, Dump, Key };

// Where a pointer command goes: a point in canvas units (x from the left, y from the
// top, the canvas 1080 wide), or the node of that name found when the command runs.
struct ScriptTarget {
    std::string name; // empty: the point
    Vec2 point;
    bool Named() const { return !name.empty(); }
    bool operator==(const ScriptTarget&) const = default;
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    ScriptTarget from;                             // tap, hold, and where a drag starts
    ScriptTarget to;                               // where a drag ends
    double seconds = 0;                            // wait, hold, drag; clock: signed
    std::string file;                              // shot, dump
    std::string key;                               // key: SDL's own spelling of the key's name ("Return", "Z")
    bool ctrl = false, shift = false, alt = false; // key: the modifiers held
    int line = 0;                                  // 1-based, in the script file
    std::string text;                              // the line as written, without its comment
};

// The grammar (a `#` starts a comment, blank lines are skipped, words are case-sensitive):
//   wait S | tap X Y | tap @NAME | drag X1 Y1 X2 Y2 [S] | drag @A @B [S] | hold X Y S |
//   hold @NAME S | back | pause | resume | focus off | focus on | quit | clock +S | clock -S |
//   shot FILE | dump FILE | key [ctrl+][shift+][alt+]NAME
// A key's NAME is SDL's name of it, in any case ("Right", "return", "Keypad Enter", "z").
// A name is the rest of the line after `@` (so it may hold spaces). In `hold @NAME S` the
// last word is the time. In `drag @A @B [S]` the line splits at the first " @"; a last
// word that is a number is the time, so a second name ending in a number needs the time
// written out (`drag @Hex 2 @Cell 5 0.3`). Seconds are 0 to 3600.
class ScriptParser {
public:
    static constexpr double kDefaultDragSeconds = 0.3;
    static constexpr double kMaxSeconds = 3600;
    // A script is a few hundred lines; anything longer (or without end, /dev/zero) is refused.
    static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

    // One line: true with a command, true with none (blank, comment), or false with
    // the reason in `message`.
    static bool ParseLine(std::string_view line, std::optional<ScriptCommand>& out, std::string& message);
    // A whole script; stops at the first bad line. `error` is then one line:
    // "FILE:LINE: TEXT: reason".
    static bool Parse(std::string_view source, const std::string& fileName, std::vector<ScriptCommand>& out,
                      std::string& error);
    // Reads and parses a file; a file that cannot be read, a folder or one over
    // kMaxScriptBytes is an error too.
    static bool Load(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error);
    // "FILE:LINE: TEXT: reason", how every script error names its line.
    static std::string Describe(const std::string& fileName, int line, std::string_view text, std::string_view reason);
};

} // namespace engine
