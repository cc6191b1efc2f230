// ScriptParser: a table of lines and what they become, a table of lines it refuses, and whole scripts.
#include "engine/app/ScriptParser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/TempDir.h"

using engine::ScriptCommand;
using engine::ScriptOp;
using engine::ScriptParser;
using engine::ScriptTarget;

namespace {

// A target with nothing set, expected wherever a command has no position. Comparing against it
// also catches a parser that fills in `from` or `to` for a command such as wait or back.
ScriptTarget None() { return ScriptTarget(); }

ScriptTarget At(float x, float y) {
    ScriptTarget target;
    target.point = {x, y};
    return target;
}
// Only the name is set and the point keeps its default, the mirror image of At, which leaves the
// name alone.
ScriptTarget Named(const char* name) {
    ScriptTarget target;
    target.name = name;
    return target;
}

// One row is the whole expected command except its key and modifiers, which have a table of their
// own further down. A command that fills another field needs another column here, or the field
// goes unchecked.
struct Good {
    std::string line;
    ScriptOp op;
    ScriptTarget from;
    ScriptTarget to;
    // The meaning depends on the command: the length of a wait, the duration of a drag or hold, or
    // the signed shift of the clock. A drag that gives no time expects 0.3; commands without a
    // time expect 0.
    double seconds;
    std::string file;
};

TEST(ScriptParser, LinesBecomeCommands) {
    // Names may hold spaces and digits, so the command decides what a last number means. Tap has
    // no time, so "@Cell 3" is all name. Hold always ends in a time, so "@Cell 3 1.2" gives "Cell
    // 3" and 1.2. Drag splits its names at " @" and takes a last number as the time: "@Hex 2 @Cell
    // 5 0.5" gives "Hex 2", "Cell 5" and 0.5. In "@Hex 2 @5" the last word begins with @, so it is
    // a name and the time stays 0.3.
    const Good cases[] = {
        {"wait 1.5", ScriptOp::Wait, None(), None(), 1.5, ""},
        {"wait 0", ScriptOp::Wait, None(), None(), 0, ""},
        {"  wait\t2   # a comment", ScriptOp::Wait, None(), None(), 2, ""},
        {"tap 540 960", ScriptOp::Tap, At(540, 960), None(), 0, ""},
        {"tap -10 20.5", ScriptOp::Tap, At(-10, 20.5f), None(), 0, ""},
        {"tap @playButton", ScriptOp::Tap, Named("playButton"), None(), 0, ""},
        {"tap @Cell 3", ScriptOp::Tap, Named("Cell 3"), None(), 0, ""},
        {"tap @Cell 3   # the middle", ScriptOp::Tap, Named("Cell 3"), None(), 0, ""},
        {"drag 1 2 3 4", ScriptOp::Drag, At(1, 2), At(3, 4), 0.3, ""},
        {"drag 1 2 3 4 1.25", ScriptOp::Drag, At(1, 2), At(3, 4), 1.25, ""},
        {"drag @A @B", ScriptOp::Drag, Named("A"), Named("B"), 0.3, ""},
        {"drag @A @B 2", ScriptOp::Drag, Named("A"), Named("B"), 2, ""},
        {"drag @Hex 2 @Cell 5 0.5", ScriptOp::Drag, Named("Hex 2"), Named("Cell 5"), 0.5, ""},
        // The documented rule: a last number is the time, even after a name.
        {"drag @Hex 2 @Cell 5", ScriptOp::Drag, Named("Hex 2"), Named("Cell"), 5, ""},
        {"drag @Hex 2 @5", ScriptOp::Drag, Named("Hex 2"), Named("5"), 0.3, ""},
        {"hold 10 20 1", ScriptOp::Hold, At(10, 20), None(), 1, ""},
        {"hold @Cell 3 1.2", ScriptOp::Hold, Named("Cell 3"), None(), 1.2, ""},
        {"back", ScriptOp::Back, None(), None(), 0, ""},
        {"pause", ScriptOp::Pause, None(), None(), 0, ""},
        {"resume", ScriptOp::Resume, None(), None(), 0, ""},
        {"focus off", ScriptOp::FocusOff, None(), None(), 0, ""},
        {"focus on", ScriptOp::FocusOn, None(), None(), 0, ""},
        {"quit", ScriptOp::Quit, None(), None(), 0, ""},
        {"clock +3600", ScriptOp::Clock, None(), None(), 3600, ""},
        {"clock -90.5", ScriptOp::Clock, None(), None(), -90.5, ""},
        {"shot out.png", ScriptOp::Shot, None(), None(), 0, "out.png"},
        {"dump my dumps/d 1.json", ScriptOp::Dump, None(), None(), 0, "my dumps/d 1.json"},
    };
    for (const Good& c : cases) {
        // The asserts below end the test at the first bad row, so the trace is what tells which
        // line it was.
        SCOPED_TRACE(c.line);
        std::optional<ScriptCommand> out;
        std::string message;
        // True alone does not promise a command, because blank lines return true as well. The
        // optional is therefore asserted separately before it is dereferenced.
        ASSERT_TRUE(ScriptParser::ParseLine(c.line, out, message)) << message;
        ASSERT_TRUE(out);
        EXPECT_EQ(out->op, c.op);
        EXPECT_EQ(out->from, c.from);
        EXPECT_EQ(out->to, c.to);
        EXPECT_DOUBLE_EQ(out->seconds, c.seconds);
        EXPECT_EQ(out->file, c.file);
    }
}

TEST(ScriptParser, BlankLinesAndCommentsAreNoCommands) {
    // ParseLine has three results: true with a command, true without one, and false with a
    // message. These lines give the middle one. The lone "\r" is what an empty line of a file with
    // Windows line ends leaves after splitting at "\n".
    for (const char* line : {"", "   ", "\t", "# only a comment", "   # indented comment", "\r"}) {
        std::optional<ScriptCommand> out;
        std::string message;
        EXPECT_TRUE(ScriptParser::ParseLine(line, out, message)) << line;
        EXPECT_FALSE(out) << line;
    }
}

TEST(ScriptParser, RefusesWhatCannotRunAndSaysWhy) {
    // Each reason is a fragment of the message, looked up with find, so a row may leave out the
    // quoted word. Commands are case-sensitive ("Wait" is unknown). "nan" and "inf" are spellings
    // that C's number parsing accepts, and NaN compares false with both ends of a range, so a
    // plain "below or above" test would let it through. A clock shift needs its sign, so "60" is
    // refused, and "+1e12" is refused although it is signed and a number.
    const std::pair<const char*, const char*> cases[] = {
        {"fly 1 2", "unknown command \"fly\""},
        {"Wait 1", "unknown command \"Wait\""},
        {"wait", "wait takes SECONDS"},
        {"wait 1 2", "wait takes SECONDS"},
        {"wait soon", "\"soon\" is not a number of seconds"},
        {"wait -1", "\"-1\" is not a number of seconds"},
        {"wait 5000", "\"5000\" is not a number of seconds"},
        {"wait nan", "is not a number of seconds"},
        {"wait inf", "is not a number of seconds"},
        {"wait 1x", "is not a number of seconds"},
        {"tap", "tap takes X Y or @NAME"},
        {"tap 10", "tap takes X Y or @NAME"},
        {"tap 10 20 30", "tap takes X Y or @NAME"},
        {"tap ten 20", "\"ten\" is not a position"},
        {"tap @", "a node is named as @NAME"},
        {"tap @   ", "a node is named as @NAME"},
        {"drag 1 2 3", "drag takes X1 Y1 X2 Y2"},
        {"drag 1 2 3 4 5 6", "drag takes X1 Y1 X2 Y2"},
        {"drag 1 2 3 4 -1", "is not a number of seconds"},
        {"drag @A", "the second name starts at \" @\""},
        {"drag @A B", "the second name starts at \" @\""},
        {"drag @A @", "a node is named as @NAME"},
        {"drag @A @B 9999", "is not a number of seconds"},
        {"hold 1 2", "hold takes X Y SECONDS"},
        {"hold @Cell", "the last word is the time"},
        {"hold @Cell 3 x", "the last word is the time"},
        {"hold @Cell -2", "is not a number of seconds"},
        {"back now", "back takes nothing after it"},
        {"quit 0", "quit takes nothing after it"},
        {"focus", "focus takes on or off"},
        {"focus maybe", "focus takes on or off"},
        {"clock 60", "clock takes +SECONDS or -SECONDS"},
        {"clock +", "clock takes +SECONDS or -SECONDS"},
        {"clock +1e12", "clock takes +SECONDS or -SECONDS"},
        {"shot", "shot takes a FILE"},
        {"dump   # no file", "dump takes a FILE"},
        {"key", "key takes a NAME"},
        {"key ctrl+", "\"ctrl+\" is not the name of a key"},
        {"key Rigth", "\"Rigth\" is not the name of a key"},
        {"key hyper+z", "\"hyper+z\" is not the name of a key"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        std::optional<ScriptCommand> out;
        std::string message;
        EXPECT_FALSE(ScriptParser::ParseLine(line, out, message));
        // A refused line leaves no half-filled command behind.
        EXPECT_FALSE(out);
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(ScriptParser, KeysTakeSdlNamesInAnyCaseWithModifiers) {
    // The expected key is SDL's own spelling, whatever the script wrote: "return" becomes "Return"
    // and "z" becomes "Z". A capital letter does not imply shift; only the written modifier sets
    // that flag.
    struct Case {
        const char* line;
        const char* key;
        bool ctrl, shift, alt;
    };
    // A plus sign both joins modifiers and names a key. "ctrl+z" splits into a modifier and Z, but
    // "+" alone is the plus key, so splitting at every plus would leave it without a name. "ctrl+"
    // has no key after the modifier and stands in the table of refused lines.
    const Case cases[] = {
        {"key Right", "Right", false, false, false},
        {"key return", "Return", false, false, false},
        {"key z", "Z", false, false, false},
        {"key ctrl+z", "Z", true, false, false},
        {"key Ctrl+Shift+Z", "Z", true, true, false},
        {"key alt+Tab", "Tab", false, false, true},
        {"key Keypad Enter", "Keypad Enter", false, false, false},
        {"key Escape  # the back key", "Escape", false, false, false},
        {"key +", "+", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<ScriptCommand> out;
        std::string message;
        ASSERT_TRUE(ScriptParser::ParseLine(c.line, out, message)) << message;
        ASSERT_TRUE(out);
        EXPECT_EQ(out->op, ScriptOp::Key);
        EXPECT_EQ(out->key, c.key);
        EXPECT_EQ(out->ctrl, c.ctrl);
        EXPECT_EQ(out->shift, c.shift);
        EXPECT_EQ(out->alt, c.alt);
    }
}

TEST(ScriptParser, AScriptKeepsLineNumbersAndTheFirstBadLineNamesItself) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // Five lines with three commands: a comment, an empty line, a "\r\n" ending, a trailing
    // comment and a last line without a newline. Lines that give no command still count, hence the
    // numbers 3, 4 and 5.
    ASSERT_TRUE(ScriptParser::Parse("# start\n\nwait 1\r\ntap @Play  # go\nquit", "s.txt", commands, error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 4);
    // The kept text has lost the comment and the spaces before it. The same trimmed form appears
    // in error messages, as in "flap 3" below.
    EXPECT_EQ(commands[1].text, "tap @Play");
    EXPECT_EQ(commands[2].line, 5);

    // The vector still holds three commands from the first call, and two good lines precede the
    // bad one. That it ends up empty shows that a failed Parse drops both the old contents and
    // what it had read so far.
    EXPECT_FALSE(ScriptParser::Parse("wait 1\n\ntap @Play\nflap 3 # oops\nwait 2\n", "s.txt", commands, error));
    EXPECT_EQ(error, "s.txt:4: flap 3: unknown command \"flap\"");
    EXPECT_TRUE(commands.empty());
}

TEST(ScriptParser, LoadsAFileAndNamesOneItCannotRead) {
    engine::testing::TempDir dir("script-parser");
    const auto file = dir.Path() / "run.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file) << "wait 0.5\nback\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ScriptParser::Load(file, commands, error)) << error;
    EXPECT_EQ(commands.size(), 2u);

    EXPECT_FALSE(ScriptParser::Load(dir.Path() / "missing.txt", commands, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

TEST(ScriptParser, RefusesAFolderAndAScriptWithoutEnd) {
    engine::testing::TempDir dir("script-parser");
    std::vector<ScriptCommand> commands;
    std::string error;
    // A folder opens and reads as nothing: it would run as an empty script.
    EXPECT_FALSE(ScriptParser::Load(dir.Path(), commands, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;

    // Just at the bound it is read; one byte over, refused (so /dev/zero ends too).
    const auto file = dir.Path() / "long.txt";
    // Nine bytes a line. With the 1024 KiB named in the message, 1,048,576 bytes, the loop stops
    // after 116,508 lines or 1,048,572 bytes, and four newlines fill the rest.
    const std::string line = "wait 0.5\n";
    std::string text;
    while (text.size() + line.size() <= ScriptParser::kMaxScriptBytes) text += line;
    // The loop never passes the bound, so this unsigned subtraction cannot wrap. Newlines are
    // blank lines to the parser and add length without adding commands.
    text.append(ScriptParser::kMaxScriptBytes - text.size(), '\n');
    // Binary mode keeps each "\n" a single byte, so the size on disk is exactly the size of the
    // string.
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_TRUE(ScriptParser::Load(file, commands, error)) << error;
    // Appending keeps the full file and adds the one byte that takes it over the bound.
    std::ofstream(file, std::ios::binary | std::ios::app) << "\n";
    EXPECT_FALSE(ScriptParser::Load(file, commands, error));
    EXPECT_NE(error.find("is longer than 1024 KiB"), std::string::npos) << error;
    // The device reports no useful size and never ends, so the limit has to hold for the bytes
    // read and not for a file size asked beforehand.
    EXPECT_FALSE(ScriptParser::Load("/dev/zero", commands, error));
    EXPECT_NE(error.find("is longer than"), std::string::npos) << error;
}

} // namespace
