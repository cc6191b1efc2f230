// The preference store: typed round trips, defaults, saving, crash safety and broken files.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

using engine::testing::ReadFile;
using engine::testing::WriteFile;

using Stored = std::variant<std::int32_t, float, std::string>;

// Pairs a key with a value whose variant alternative carries the type: Put picks the setter by it
// and ExpectHolds the getter, so an entry is read back as the type it was stored with. An int
// literal must stay an int and a float needs its f suffix to land in the right alternative.
struct Entry {
    std::string key;
    Stored value;
};

// Throws if the folder does not exist, and returns paths in no set order, so callers check the
// count before they use the first one.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, std::string_view prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Set everything, then check it as the type it was set with; floats bit for bit
// so NaN and negative zero count too.
void ExpectHolds(const PreferenceStore& store, const Entry& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    // A fatal failure here leaves only this helper; the calling test goes on with its next entry.
    ASSERT_TRUE(store.HasKey(entry.key));
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
        // The fallbacks passed to the getters (-1, -1.f, "<default>") equal no value in the test's
        // entries, so a lost value cannot pass as a stored one.
        EXPECT_EQ(store.GetInt(entry.key, -1), *i);
    } else if (const auto* f = std::get_if<float>(&entry.value)) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat(entry.key, -1.f)), std::bit_cast<std::uint32_t>(*f))
            << store.GetFloat(entry.key, -1.f) << " vs " << *f;
    } else {
        EXPECT_EQ(store.GetString(entry.key, "<default>"), std::get<std::string>(entry.value));
    }
}

// Tests the alternatives in the same order as ExpectHolds; a type added to Stored needs a branch
// in both, or std::get throws on it.
void Put(PreferenceStore& store, const Entry& entry) {
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
        store.SetInt(entry.key, *i);
    } else if (const auto* f = std::get_if<float>(&entry.value)) {
        store.SetFloat(entry.key, *f);
    } else {
        store.SetString(entry.key, std::get<std::string>(entry.value));
    }
}

// gtest builds a new fixture object for each test, so no test sees another's files through dir_
// and file_.
class PreferenceStoreTest : public ::testing::Test {
protected:
    TempDir dir_;
    // Initialised from dir_, so it must stay declared after it. Nothing is written here: a test
    // starts without a preference file.
    fs::path file_ = dir_ / "prefs.json";
};

} // namespace

TEST_F(PreferenceStoreTest, EveryTypeAndOddKeysSurviveAReload) {
    // One mebibyte, so that a long value is covered as well as short ones.
    std::string big(1 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        // Cycles through the 95 printable ASCII characters: i = 94 gives '~' (126) and i = 95 is a
        // space again. The quote and the backslash are among them, so the long text needs escaping
        // too.
        big[i] = static_cast<char>(' ' + i % 95);
    }
    // Picks values that a plain JSON file loses easily: NaN and the infinities have no JSON
    // number, 3.0f could come back as an int, and bytes that are not UTF-8 cannot stand in a JSON
    // string. The explicit length in "a\0b" keeps the text from ending at its zero byte.
    const std::vector<Entry> entries = {
        {"coins", 20},
        {"int_min", INT32_MIN},
        {"int_max", INT32_MAX},
        {"half", 0.5f},
        {"tenth", 0.1f},
        {"negative_zero", -0.0f},
        {"float_max", FLT_MAX},
        {"float_tiny", FLT_TRUE_MIN},
        {"not_a_number", std::nanf("")},
        {"infinity", INFINITY},
        {"minus_infinity", -INFINITY},
        {"whole_float", 3.0f},
        {"empty_string", std::string()},
        {"", std::string("value under the empty key")},
        {"with \"quotes\" and \\", std::string("and \"quotes\" in the value")},
        {"line\nbreak\tand\r\n", std::string("multi\nline\r\n")},
        {"ключ ü 🎲", std::string("日本語 ✓ 🎲")},
        {"embedded_nul", std::string("a\0b", 3)},
        {"not_utf8_value", std::string("\xff\xfe\xc3")},
        {std::string("\xc3\x28 key not utf8"), 7},
        {"looks_like_json", std::string(R"({"i":1},"x":{"f":2})")},
        {"big", big},
    };
    {
        // The writing store ends with this block, so what is checked below can only come from the
        // file.
        PreferenceStore store(file_);
        for (const auto& entry : entries) {
            Put(store, entry);
        }
        ASSERT_TRUE(store.Save());
    }
    // Starts before the reload, so that a warning given while loading is counted.
    LogCapture log;
    PreferenceStore reloaded(file_);
    for (const auto& entry : entries) {
        ExpectHolds(reloaded, entry);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    // Loading fills the store without marking it as changed.
    EXPECT_FALSE(reloaded.HasUnsavedChanges());
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.HasKey("coins"));
    // Without a second argument the getters fall back to 0, 0.f and the empty string.
    EXPECT_EQ(store.GetInt("coins"), 0);
    EXPECT_EQ(store.GetInt("coins", 150), 150);
    EXPECT_EQ(store.GetFloat("time"), 0.f);
    EXPECT_EQ(store.GetFloat("time", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("user_id"), "");
    EXPECT_EQ(store.GetString("user_id", "none"), "none");
}

TEST_F(PreferenceStoreTest, ReadingAsAnotherTypeGivesTheDefaultAndSettingChangesTheType) {
    PreferenceStore store(file_);
    store.SetInt("k", 5);
    EXPECT_EQ(store.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    // HasKey ignores the type, so it stays true even where a typed read gives the default.
    EXPECT_TRUE(store.HasKey("k"));

    store.SetString("k", "5");
    // The text "5" is not parsed into a number; the last setter alone decides the type.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    store.SetFloat("k", 2.f);
    // No conversion between number types either: 2.f does not read as the int 2.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k", "d"), "d");
    ASSERT_TRUE(store.Save());

    // The type must be kept in the file as well, or the whole number 2 could come back as an int.
    PreferenceStore reloaded(file_);
    EXPECT_EQ(reloaded.GetFloat("k"), 2.f);
    EXPECT_EQ(reloaded.GetInt("k", -1), -1);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllLastAcrossAReload) {
    PreferenceStore store(file_);
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.DeleteKey("a");
    // Deleting a key that is not there is allowed and does nothing.
    store.DeleteKey("never_there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    ASSERT_TRUE(store.Save());
    {
        // A second store on the same file: the two share no memory, so the outer one still holds
        // "b" after DeleteAll here. It must not save again, or its values could return to the
        // file.
        PreferenceStore reloaded(file_);
        EXPECT_FALSE(reloaded.HasKey("a"));
        EXPECT_EQ(reloaded.GetString("b"), "two");
        reloaded.DeleteAll();
        EXPECT_FALSE(reloaded.HasKey("b"));
        ASSERT_TRUE(reloaded.Save());
    }
    // Saving an empty store has to replace the old contents; otherwise "b" would load again.
    PreferenceStore emptied(file_);
    EXPECT_FALSE(emptied.HasKey("b"));
}

TEST_F(PreferenceStoreTest, NothingReachesTheDiskBeforeSaveAndSaveWithoutChangesWritesNothing) {
    // Neither "first" nor "run" exists yet, so Save has to create the folders as on a first start.
    const fs::path nested = dir_ / "first" / "run" / "prefs.json";
    PreferenceStore store(nested);
    store.SetInt("coins", 20);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(fs::exists(nested));

    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Reads through a separate store, since the first would answer from memory even if nothing had
    // been written.
    EXPECT_EQ(PreferenceStore(nested).GetInt("coins"), 20);
    // The temporary file used for saving must be gone once Save succeeds.
    EXPECT_TRUE(FilesStartingWith(nested.parent_path(), "prefs.json.tmp").empty());

    // With the file gone, a write would bring it back: none may happen.
    fs::remove(nested);
    // Setting the value a key already has, or deleting an absent key, is no change. The test
    // relies on 20 being the value saved above.
    store.SetInt("coins", 20);
    store.DeleteKey("absent");
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Having nothing to save counts as success, not as failure.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(nested));

    // A real change writes again, although the file itself has been removed in the meantime.
    store.SetInt("coins", 21);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(nested).GetInt("coins"), 21);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsLoggedAndKeepsTheChangesForTheNextTry) {
    // A regular file in place of the parent folder makes the save fail for root too, which folder
    // permissions would not.
    WriteFile(dir_ / "blocker", "a file where the folder should be");
    PreferenceStore store(dir_ / "blocker" / "prefs.json");
    store.SetString("user_id", "secret-user-id");
    LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not save"));
    // The log may tell that the save failed, but must not show a stored value.
    EXPECT_FALSE(log.Contains("secret-user-id"));
    // The change stays pending, so a later Save tries again instead of finding nothing to do.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetString("user_id"), "secret-user-id");
}

// A store built without a path has no file: Save reports success, the values live in memory only
// and File() is empty.
TEST(PreferenceStoreInMemory, KeepsValuesAndNeverWrites) {
    PreferenceStore store;
    store.SetInt("coins", 3);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_TRUE(store.File().empty());
}

// A writer process dies by SIGKILL in the middle of a stream of saves; what it
// leaves must load cleanly and be one of the states it saved.
TEST_F(PreferenceStoreTest, AWriterKilledMidSaveLeavesTheOldOrTheNewState) {
    // Small files keep the disk calls a large share of each save, so many kills
    // land between opening a file and finishing the write.
    auto blob = [](int n) {
        // The length swings up and down: n = 1 gives 65 characters, n = 63 gives 4095 and n = 64
        // only 64. A new state is thus at times shorter than the old one, and leftovers of a
        // longer file would show.
        std::string text(static_cast<std::size_t>(n % 64) * 64 + static_cast<std::size_t>(n), '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Shifts the alphabet by n, so n = 1 starts with 'b'. The text depends on n alone,
            // which lets the parent rebuild what it expects from the number it loads.
            text[i] = static_cast<char>('a' + (i + static_cast<std::size_t>(n)) % 26);
        }
        return text;
    };
    // Carries the highest state seen from round to round; a finished save must not be undone by a
    // later kill.
    int lastSeen = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child must not return or throw into gtest, or it would run the rest of the tests
            // as a second process. _exit also skips destructors, so the child does not clean up
            // the folder the parent still uses.
            try {
                PreferenceStore store(file_);
                // Goes on from the number last saved, so n keeps growing across the rounds.
                for (int n = store.GetInt("n") + 1;; ++n) {
                    store.SetString("blob", blob(n));
                    store.SetFloat("half", static_cast<float>(n) * 0.5f);
                    // The three values are set together between two saves, so a file that mixes
                    // states shows as a blob or half that does not fit n.
                    store.SetInt("n", n);
                    if (!store.Save()) {
                        _exit(2);
                    }
                }
            } catch (...) {
                _exit(3);
            }
        }
        // Spreads the kills over 8 to 40 ms: round 0 waits 8, round 4 waits 8 + 28 = 36, and round
        // 5 waits 8 + 35 % 33 = 10.
        std::this_thread::sleep_for(std::chrono::milliseconds(8 + round * 7 % 33));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        int status = 0;
        // Waits until the writer is really gone, so the file cannot change while it is checked.
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        // kill also succeeds on a child that has exited but was not waited for, so the status is
        // what proves the signal ended it. Exit code 2 means a save failed, 3 that something was
        // thrown.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early, status " << status;

        LogCapture log;
        PreferenceStore loaded(file_);
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
        const int n = loaded.GetInt("n");
        EXPECT_GE(n, lastSeen);
        // In an early round the writer may die before its first save is done; n is then 0 and
        // there is no state to compare.
        if (n > 0) {
            EXPECT_EQ(loaded.GetString("blob"), blob(n));
            EXPECT_EQ(loaded.GetFloat("half"), static_cast<float>(n) * 0.5f);
        }
        lastSeen = n;
    }
    // Without this the test would pass even if no round had saved anything.
    EXPECT_GT(lastSeen, 0) << "the writer never finished a save";
    EXPECT_TRUE(FilesStartingWith(dir_.Path(), "prefs.json.corrupt").empty());
}

namespace {

// A whole file that must be refused. The name becomes part of the gtest test name, so it may hold
// only letters, digits and underscores and must be unique in the suite.
struct BrokenFile {
    const char* name;
    std::string bytes;
};

class BrokenPreferenceFile : public ::testing::TestWithParam<BrokenFile> {};

} // namespace

TEST_P(BrokenPreferenceFile, IsMovedAsideWithAWarningAndDefaultsLoad) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    WriteFile(file, GetParam().bytes);

    LogCapture log;
    PreferenceStore store(file);
    // "coins" and "token" are the keys used in the broken texts; finding either would mean the
    // file was taken in part.
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_FALSE(store.HasKey("token"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
    EXPECT_FALSE(log.Contains("s3cr3t")) << "a stored value reached the log";
    // The file is moved, not copied, so its own name is free for the next save.
    EXPECT_FALSE(fs::exists(file));
    const auto aside = FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
    // Fatal on purpose: the checks below use aside[0].
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));
    EXPECT_EQ(ReadFile(aside[0]), GetParam().bytes);

    // The next save makes a good file and leaves the old bytes where they are.
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Save());
    // Drops the warnings of the first load, so that the count below covers only the load of the
    // new file.
    log.Clear();
    EXPECT_EQ(PreferenceStore(file).GetInt("coins"), 5);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(ReadFile(aside[0]), GetParam().bytes);
}

// In these cases the text as a whole cannot be used: bad syntax, the wrong outer shape, a version
// that is missing or not 1, too many bytes, or a number the JSON reader throws on. The garbage
// text starts with a zero byte, so its length is passed explicitly. Damage to a single value
// belongs in UnreadableValueInTheFile instead.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, BrokenPreferenceFile,
    ::testing::Values(
        BrokenFile{"GarbageBytes", std::string("\x00\xff\x13 garbage s3cr3t \x7f", 21)},
        BrokenFile{"TruncatedJson", R"({"version":1,"values":{"token":{"s":"s3cr3t"},"coins":{"i":2)"},
        BrokenFile{"EmptyFile", ""}, BrokenFile{"NotAnObject", R"(["s3cr3t"])"},
        BrokenFile{"NoVersion", R"({"values":{"token":{"s":"s3cr3t"}}})"},
        BrokenFile{"NewerVersion", R"({"version":2,"values":{"token":{"s":"s3cr3t"}}})"},
        BrokenFile{"ValuesNotAnObject", R"({"version":1,"values":["s3cr3t"]})"},
        // A file larger than any the game writes is not even read.
        BrokenFile{"Oversized", R"({"version":1,"values":{"token":{"s":"s3cr3t"},"pad":{"s":")" +
                                    std::string(PreferenceStore::MaxFileBytes, 'x') + R"("}}})"},
        // Numbers beyond a double make the JSON reader throw rather than report a
        // syntax error; that once ended every start of the game.
        BrokenFile{"FloatBeyondDouble", R"({"version":1,"values":{"token":{"s":"s3cr3t"},"x":{"f":1e400}}})"},
        BrokenFile{"IntBeyondDouble", R"({"version":1,"values":{"coins":{"i":-1e400}}})"},
        BrokenFile{"VersionBeyondDouble", R"({"version":1e400,"values":{"token":{"s":"s3cr3t"}}})"},
        BrokenFile{"BeyondDoubleOutsideTheValues", R"({"version":1,"values":{"token":{"s":"s3cr3t"}},"x":[1e999]})"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// One bad spot in an otherwise good file; the test puts the text pieces into a fixed frame of good
// values.
struct UnreadableValue {
    const char* name;
    std::string entries; // inside "values", after the good ones
    std::string hexKeys; // the file's "hexKeys", when it has them
    // The key as the warning prints it. For an entry of "hexKeys" that is the hex text, such as
    // "ff", not the byte it stands for. Empty when no single key can be named.
    std::string droppedKey;
};

class UnreadableValueInTheFile : public ::testing::TestWithParam<UnreadableValue> {};

} // namespace

// One value the reader cannot make out once reset every bit of progress: now only
// that value goes, and the file as it was is kept beside the new one.
TEST_P(UnreadableValueInTheFile, IsDroppedAloneWithAWarningAndTheFileAsItWasIsKept) {
    TempDir dir;
    const fs::path file = dir / "prefs.json";
    // The text before the entries ends in a comma, so entries must not be empty; the cases that
    // break only "hexKeys" therefore bring a good "sound" value. The "hexKeys" part sits beside
    // "values", not inside it.
    const std::string bytes = R"({"version":1,"values":{"coins":{"i":250},"token":{"s":"s3cr3t"},)" +
                              std::string(R"("level_completed_1-1":{"i":1},)") + GetParam().entries + "}" +
                              (GetParam().hexKeys.empty() ? "" : R"(,"hexKeys":)" + GetParam().hexKeys) + "}";
    WriteFile(file, bytes);

    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("coins"), 250);
    EXPECT_EQ(store.GetString("token"), "s3cr3t");
    EXPECT_EQ(store.GetInt("level_completed_1-1"), 1);
    if (!GetParam().droppedKey.empty()) {
        EXPECT_FALSE(store.HasKey(GetParam().droppedKey));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"" + GetParam().droppedKey + "\""));
    }
    // Each case must count as exactly one dropped value, also when "hexKeys" as a whole has the
    // wrong shape.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PreferenceStore: dropped 1 value of " + file.string()));
    EXPECT_FALSE(log.Contains("s3cr3t")) << "a stored value reached the log";
    const auto aside = FilesStartingWith(dir.Path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));
    EXPECT_EQ(ReadFile(aside[0]), bytes);
    // Until the next save the file stands as it was: a crash now loses nothing.
    EXPECT_EQ(ReadFile(file), bytes);
    // What was loaded differs from the file, so the store counts as changed with no setter called;
    // otherwise the Save below would write nothing.
    EXPECT_TRUE(store.HasUnsavedChanges());

    ASSERT_TRUE(store.Save());
    log.Clear();
    PreferenceStore next(file);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the saved file holds only what could be read";
    EXPECT_EQ(next.GetInt("coins"), 250);
    EXPECT_EQ(next.GetString("token"), "s3cr3t");
    EXPECT_EQ(next.GetInt("level_completed_1-1"), 1);
    // Loading the cleaned file makes no further copy.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "prefs.json.corrupt-").size(), 1u);
}

// The bad part is always one value or the "hexKeys" member. 4294967296 is 2^32 and would wrap to 0
// in 32 bits. 1e300 is too large for a float but fits a double, so the JSON reader accepts it and
// only that value goes, unlike the 1e400 of the broken files, which costs the whole text.
INSTANTIATE_TEST_SUITE_P(
    PreferenceStore, UnreadableValueInTheFile,
    ::testing::Values(UnreadableValue{"StringUnderIntTag", R"("energy_available":{"i":"20"})", "", "energy_available"},
                      UnreadableValue{"IntUnderStringTag", R"("s":{"s":5})", "", "s"},
                      UnreadableValue{"IntOutOfRange", R"("energy_available":{"i":4294967296})", "",
                                      "energy_available"},
                      UnreadableValue{"FractionUnderIntTag", R"("energy_available":{"i":1.5})", "", "energy_available"},
                      UnreadableValue{"FloatOutOfRange", R"("level_time_L3":{"f":1e300})", "", "level_time_L3"},
                      UnreadableValue{"UnknownTag", R"("energy_available":{"q":1})", "", "energy_available"},
                      UnreadableValue{"TwoTags", R"("energy_available":{"i":1,"f":1.0})", "", "energy_available"},
                      UnreadableValue{"UntaggedValue", R"("energy_available":20)", "", "energy_available"},
                      UnreadableValue{"NullValue", R"("energy_available":null)", "", "energy_available"},
                      UnreadableValue{"BadHexValue", R"("device_id":{"sx":"zz"})", "", "device_id"},
                      UnreadableValue{"BadHexKey", R"("sound":{"i":1})", R"({"xyz":{"i":1}})", "xyz"},
                      UnreadableValue{"BadValueUnderAHexKey", R"("sound":{"i":1})", R"({"ff":{"i":"one"}})", "ff"},
                      UnreadableValue{"HexKeysNotAnObject", R"("sound":{"i":1})", R"(["s3cr3t"])", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, ManyUnreadableValuesAreCountedAndTheFirstFewNamed) {
    std::string entries = R"({"version":1,"values":{"coins":{"i":3})";
    // Adds bad0 to bad7, each with a string under the int tag.
    for (int i = 0; i < 8; ++i) entries += ",\"bad" + std::to_string(i) + "\":{\"i\":\"x\"}";
    WriteFile(file_, entries + "}}");
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped 8 values"));
    // Five keys are named, bad0 to bad4, and the rest are only counted: 8 - 5 = 3 more.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"bad4\""));
    EXPECT_FALSE(log.Contains("\"bad5\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "and 3 more"));
}

// A key that cannot be written into a log line as it stands comes out escaped.
TEST(PreferenceStoreText, SaysWhatItDroppedByItsKeyEscapedAndNeverByItsValue) {
    PreferenceStore store;
    std::vector<std::string> dropped;
    // ReadText gives no value when it accepts the text and a reason when it refuses; dropped
    // values are reported in the list and are no refusal. After JSON decoding the bad key is a, a
    // newline, b, the byte 1 and a quote.
    ASSERT_EQ(store.ReadText("{\"version\":1,\"values\":{\"a\\nb\\u0001\\\"\":{\"i\":\"s3cr3t\"},\"ok\":{\"i\":1}}}",
                             &dropped),
              std::nullopt);
    ASSERT_EQ(dropped.size(), 1u);
    // The quote is escaped as \x22 as well, so a key cannot seem to end early inside the quoted
    // message.
    EXPECT_EQ(dropped[0], "\"a\\x0ab\\x01\\x22\" has an unexpected shape");
    EXPECT_EQ(store.GetInt("ok"), 1);
    // What it kept comes back through the writer with nothing dropped.
    PreferenceStore again;
    dropped.clear();
    ASSERT_EQ(again.ReadText(store.Text(), &dropped), std::nullopt);
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(again.Text(), store.Text());
}

namespace {

// A folder nothing new can be made in, for as long as it lives: by its permissions,
// or (for root, whom those do not stop) by the file system's immutable flag.
class FrozenFolder {
public:
    // Tries permissions first and probes whether they work. If not, it restores them and sets the
    // immutable flag, which may fail in turn, so the caller has to ask Blocks() before relying on
    // the folder being frozen.
    explicit FrozenFolder(const fs::path& folder) : folder_(folder) {
        // Reading and entering stay allowed, so files already in the folder can still be listed
        // and opened.
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        if (Blocks()) return;
        fs::permissions(folder_, fs::perms::owner_all);
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The present flags are read first, so that setting one bit leaves the others as they are.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // Remembered only if the flag was really set, as Thaw clears it only then.
            immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0) ::close(fd);
    }
    // The folder has to be writable again before its TempDir goes; a FrozenFolder local to a test
    // ends before the fixture's dir_ does.
    ~FrozenFolder() { Thaw(); }
    bool Blocks() const {
        const fs::path probe = folder_ / "probe";
        // Really creates a file, because permission bits say nothing about what root may do.
        // O_EXCL makes sure the probe is new, and it is removed again at once.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }
    void Thaw() {
        // The flag has to go before the permissions: an immutable folder refuses a change of mode,
        // and fs::permissions would throw.
        if (immutable_) {
            const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
            // Lets Thaw run twice, once by the test and once by the destructor, without touching
            // the flag again.
            immutable_ = false;
        }
        fs::permissions(folder_, fs::perms::owner_all);
    }

private:
    fs::path folder_;
    bool immutable_ = false;
};

} // namespace

// When the file as it was cannot be kept, the store does not save over it.
TEST_F(PreferenceStoreTest, AFileWhoseCopyCannotBeKeptIsNotSavedOver) {
    const std::string bytes = R"({"version":1,"values":{"coins":{"i":9},"bad":{"i":"x"}}})";
    WriteFile(file_, bytes);
    // Frozen only after the file is written, since nothing could be created in the folder any
    // more.
    FrozenFolder frozen(dir_.Path());
    if (!frozen.Blocks()) GTEST_SKIP() << "no way here to stop a folder from taking new files";
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("coins"), 9);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not keep a copy of the file as it was"));
    store.SetInt("coins", 10);
    EXPECT_FALSE(store.Save());
    // A frozen folder still lets an existing file be written in place, so this also rules out a
    // save that falls back to that.
    EXPECT_EQ(ReadFile(file_), bytes);
    frozen.Thaw();
    // Once it can be kept, it is, and the save goes through.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file_).GetInt("coins"), 10);
    const auto aside = FilesStartingWith(dir_.Path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The copy holds the first bytes, with coins at 9, so it was made before the new file took
    // their place.
    EXPECT_EQ(ReadFile(aside[0]), bytes);
}

TEST_F(PreferenceStoreTest, ValuesTooLargeForAStartToReadAreNotSavedOverTheGoodFile) {
    {
        PreferenceStore store(file_);
        store.SetInt("coins", 12);
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore store(file_);
    // The value alone is as long as the limit, so with the JSON around it the text is certain to
    // exceed it.
    store.SetString("huge", std::string(PreferenceStore::MaxFileBytes, 'x'));
    LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "more than the " + std::to_string(PreferenceStore::MaxFileBytes)));
    // The refusal comes before the file is touched: the last good state still loads.
    EXPECT_EQ(PreferenceStore(file_).GetInt("coins"), 12);
    // The refused value stays in memory and would block each further save until it is removed.
    store.DeleteKey("huge");
    store.SetInt("coins", 13);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file_).GetInt("coins"), 13);
}

// A crash can leave prefs.json.tmp behind, and anything can stand under that
// name: a link there once had the save overwrite its target and turn prefs.json
// itself into the link.
TEST_F(PreferenceStoreTest, ALeftoverTemporaryLinkIsNeverWrittenThrough) {
    const fs::path victim = dir_ / "victim.txt";
    WriteFile(victim, "someone else's file");
    fs::create_symlink(victim, dir_ / "prefs.json.tmp");
    {
        PreferenceStore store(file_);
        store.SetInt("coins", 7);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadFile(victim), "someone else's file");
    // symlink_status looks at the entry itself; a plain is_regular_file(file_) would follow a link
    // and pass even if prefs.json had become one.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "prefs.json.tmp")));
    LogCapture log;
    EXPECT_EQ(PreferenceStore(file_).GetInt("coins"), 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The reader without the file, as the fuzzer drives it: what it accepts comes
// back the same through the writer, what it refuses leaves the values alone. A
// number beyond a double stops the JSON reader itself, so that text is refused whole.
TEST(PreferenceStoreText, ReadsWhatItWritesAndRefusesWithoutTouchingTheValues) {
    PreferenceStore store;
    ASSERT_EQ(store.ReadText(R"({"version":1,"values":{"coins":{"i":3},"x":{"f":0.5}},"hexKeys":{"ff":{"s":"a"}}})"),
              std::nullopt);
    EXPECT_EQ(store.GetInt("coins"), 3);
    // The "hexKeys" entry "ff" is the key made of the single byte 0xff, which JSON text cannot
    // hold directly.
    EXPECT_EQ(store.GetString("\xff"), "a");
    PreferenceStore again;
    ASSERT_EQ(again.ReadText(store.Text()), std::nullopt);
    // Comparing the texts covers keys, values and types at once.
    EXPECT_EQ(again.Text(), store.Text());

    const auto refused = store.ReadText(R"({"version":1,"values":{"token":{"s":"s3cr3t"},"x":{"f":1e400}}})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->find("s3cr3t"), std::string::npos) << *refused;
    EXPECT_EQ(refused->find("1e400"), std::string::npos) << "the reason never quotes the file: " << *refused;
    EXPECT_EQ(store.GetInt("coins"), 3);
    // The token stands before the bad number in the text, so this shows that nothing is taken
    // until the whole text is accepted.
    EXPECT_FALSE(store.HasKey("token"));
}

TEST_F(PreferenceStoreTest, EachBrokenFileGetsItsOwnAsideName) {
    // Stops the clock, so that both files are moved aside within the same second and want the same
    // name.
    engine::LocalClock::SetFake(engine::DateTime(2026, 12, 23, 12, 34, 56));
    for (int i = 0; i < 2; ++i) {
        WriteFile(file_, "broken " + std::to_string(i));
        LogCapture log;
        PreferenceStore store(file_);
    }
    // The fake time is shared by the whole process and must not reach other tests.
    engine::LocalClock::ClearFake();
    EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-20261223-123456"), "broken 0");
    // The name is built from local date and time; the second file of that second gets "-2" instead
    // of replacing the first.
    EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-20261223-123456-2"), "broken 1");
}

TEST(PreferenceStoreInstance, IsWhatWasInstalledUntilThatStoreGoesAway) {
    // Clears the process-wide instance and keeps the previous one, which is put back at the end.
    PreferenceStore* before = PreferenceStore::SetInstance(nullptr);
    EXPECT_FALSE(PreferenceStore::HasInstance());
    EXPECT_THROW(PreferenceStore::Instance(), std::logic_error);
    {
        PreferenceStore store;
        EXPECT_EQ(PreferenceStore::SetInstance(&store), nullptr);
        PreferenceStore::Instance().SetInt("coins", 4);
        EXPECT_EQ(store.GetInt("coins"), 4);
    }
    // The store's destructor takes it out as the instance, so no dangling pointer is left behind.
    EXPECT_FALSE(PreferenceStore::HasInstance());
    PreferenceStore::SetInstance(before);
}
