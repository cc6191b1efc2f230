// The font cache on disk: a second start answers without fontconfig; changed fonts, a changed configuration, broken files and unwritable folders send the questions back to it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/FontFileCache.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::FontFace;
using engine::FontFileCache;
using engine::FontLocator;
using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::ReadFile;
using engine::testing::TempDir;
using engine::testing::WriteFile;

// fontconfig as a test wants it: answers from a table, every question and every
// start counted, and its configuration and cache folders inside the test's folder.
struct FakeFontconfig {
    // False plays a machine without fontconfig: Ready says no and StatePaths comes back empty,
    // while the table of installed fonts stays as it was.
    bool present = true;
    // The key is the whole pattern, style included, such as "Comfortaa:bold". A pattern with no
    // entry counts as not installed.
    std::map<std::string, FontFace> installed;
    // Files and folders whose change should make stored answers void. A path may be missing from
    // the disk.
    std::vector<fs::path> state;
    int started = 0; // Ready calls: a start that finds everything cached makes none
    int questions = 0;
};

// Each cache takes its locator over through a unique_ptr, so a test cannot look into the locator
// afterwards. The table and the counters therefore live in a shared FakeFontconfig that outlasts
// any one cache.
class FakeLocator : public FontLocator {
public:
    explicit FakeLocator(std::shared_ptr<FakeFontconfig> fc) : fc_(std::move(fc)) {}
    bool Ready() override {
        ++fc_->started;
        return fc_->present;
    }
    // Any family: fontconfig's nearest font, here always DejaVu.
    std::optional<FontFace> Match(std::string_view pattern, bool anyFamily) override {
        // Counted before the lookup, so a question that finds nothing counts as well.
        ++fc_->questions;
        const auto it = fc_->installed.find(anyFamily ? "DejaVu Sans:bold" : std::string(pattern));
        if (it == fc_->installed.end()) return std::nullopt;
        return it->second;
    }
    std::vector<fs::path> StatePaths() override { return fc_->present ? fc_->state : std::vector<fs::path>{}; }

private:
    std::shared_ptr<FakeFontconfig> fc_;
};

// Moves a file's time well past what it was: the kernel's clock may not have
// ticked between a test's write and its change.
void Touch(const fs::path& path, int seconds = 5) {
    // The step is added to the file's own time and not to the clock, so a second call on the same
    // file moves it on again.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

// Fonts, configuration and cache all live in one temporary folder. Start plays one run of the game
// against it; a test calls it, changes something on disk, calls it again and reads the counters to
// see which answers came from the file.
class FontFileCacheTest : public ::testing::Test {
protected:
    // Tests with several cases also call this between them, so it has to work on a folder that is
    // already filled: existing folders are accepted, the files are written again and the tables
    // are replaced whole.
    void SetUp() override {
        fs::create_directories(dir / "fonts");
        fs::create_directories(dir / "etc" / "conf.d");
        fs::create_directories(dir / "fccache");
        WriteFile(dir / "fonts" / "Comfortaa-Bold.ttf", "comfortaa");
        WriteFile(dir / "fonts" / "MPlus.ttc", "m plus collection");
        WriteFile(dir / "fonts" / "DejaVuSans-Bold.ttf", "dejavu");
        WriteFile(dir / "etc" / "fonts.conf", "<fontconfig/>");
        WriteFile(dir / "fccache" / "a.cache-8", "cache");
        // The last path does not exist at first, so that making it later can be tested as a change
        // of state.
        fc->state = {dir / "etc" / "fonts.conf", dir / "etc" / "conf.d", dir / "fccache",
                     dir / "user" / "fonts.conf"}; // not there yet
        // The collection has index 2, not 0, so that an index lost on the way through the file
        // would show.
        fc->installed = {
            {"Comfortaa:bold", {(dir / "fonts" / "Comfortaa-Bold.ttf").string(), 0, "Comfortaa"}},
            {"M PLUS 1:bold", {(dir / "fonts" / "MPlus.ttc").string(), 2, "M PLUS 1"}},
            {"DejaVu Sans:bold", {(dir / "fonts" / "DejaVuSans-Bold.ttf").string(), 0, "DejaVu Sans"}},
        };
    }

    // An empty folder here means the usual one, so a cache with no folder has to be built
    // directly. A new locator is made for each cache because the cache keeps it.
    FontFileCache Cache(fs::path folder = {}) {
        return FontFileCache(folder.empty() ? dir / "cache" : folder, std::make_unique<FakeLocator>(fc));
    }

    // One start of the game: the manifest's questions (one of them about a font that is
    // not installed), then the write. Counts are of this start only.
    std::vector<std::optional<FontFace>> Start(fs::path folder = {}) {
        // Reset before the cache is built, so that a locator started by the constructor would be
        // counted too.
        fc->started = fc->questions = 0;
        FontFileCache cache = Cache(std::move(folder));
        std::vector<std::optional<FontFace>> answers;
        for (const char* pattern : {"Comfortaa:bold", "M PLUS 1:bold", "Nowhere Sans:bold"}) {
            answers.push_back(cache.Match(pattern));
        }
        cache.Save();
        // Copied out because the cache is gone when this returns.
        hits = cache.Hits();
        return answers;
    }

    // Compares with the table as it stands at the time of the call. The function returns void
    // because ASSERT needs that, and a failed ASSERT leaves only this helper: the calling test
    // goes on.
    void ExpectFontconfigAnswers(const std::vector<std::optional<FontFace>>& answers) {
        ASSERT_EQ(answers.size(), 3u);
        ASSERT_TRUE(answers[0] && answers[1]);
        EXPECT_EQ(answers[0]->file, fc->installed["Comfortaa:bold"].file);
        EXPECT_EQ(answers[0]->family, "Comfortaa");
        EXPECT_EQ(answers[1]->file, fc->installed["M PLUS 1:bold"].file);
        EXPECT_EQ(answers[1]->index, 2);
        EXPECT_EQ(answers[1]->family, "M PLUS 1");
        EXPECT_FALSE(answers[2]) << "not installed stays not installed";
    }

    TempDir dir;
    std::shared_ptr<FakeFontconfig> fc = std::make_shared<FakeFontconfig>();
    int64_t hits = 0;
};

TEST_F(FontFileCacheTest, TheNextStartAnswersWithoutStartingFontconfig) {
    LogCapture logs;
    ExpectFontconfigAnswers(Start());
    // Three questions, one of them about a font that is not installed. The second start has three
    // hits, so "not installed" is kept as an answer like the others.
    EXPECT_EQ(fc->questions, 3);
    EXPECT_TRUE(fs::exists(dir / "cache" / "matches"));

    ExpectFontconfigAnswers(Start());
    EXPECT_EQ(fc->started, 0) << "fontconfig not even loaded";
    EXPECT_EQ(fc->questions, 0);
    EXPECT_EQ(hits, 3);
    // The message after the arrows is evaluated only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(logs.Lines().empty()) << logs.Lines().front().text;
}

TEST_F(FontFileCacheTest, AQuestionNotAskedBeforeGoesToFontconfigAndIsKept) {
    Start();
    // Comfortaa is known from Start, so the first run asks two new questions: DejaVu by name, and
    // Comfortaa with any family allowed. The second run finds these and the older answer in the
    // file, which shows that Save adds to what was there.
    for (int run = 0; run < 2; ++run) {
        fc->questions = 0;
        FontFileCache cache = Cache();
        EXPECT_TRUE(cache.Match("Comfortaa:bold"));
        const auto dejavu = cache.Match("DejaVu Sans:bold");
        ASSERT_TRUE(dejavu);
        EXPECT_EQ(dejavu->family, "DejaVu Sans");
        const auto nearest = cache.Match("Comfortaa:bold", true);
        ASSERT_TRUE(nearest);
        EXPECT_EQ(nearest->family, "DejaVu Sans") << "anyFamily is another question";
        cache.Save();
        EXPECT_EQ(fc->questions, run == 0 ? 2 : 0) << "run " << run;
    }
}

TEST_F(FontFileCacheTest, WithoutAFolderEveryQuestionGoesToFontconfig) {
    // Built without the Cache helper, which would turn an empty path into the usual folder.
    FontFileCache cache(fs::path{}, std::make_unique<FakeLocator>(fc));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(cache.Match("Comfortaa:bold"));
    cache.Save();
    // The same cache object was asked twice and both questions went through, so without a folder
    // nothing is remembered in memory either.
    EXPECT_EQ(fc->questions, 2);
    EXPECT_EQ(cache.Hits(), 0);
}

TEST_F(FontFileCacheTest, AFontFileThatChangedIsLookedUpAgain) {
    const fs::path comfortaa = dir / "fonts" / "Comfortaa-Bold.ttf";
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // "grown" does without Touch: the length goes from 9 to 26 bytes, which has to be enough even
    // when both writes fall on the same clock tick. "touched" is the reverse, with the same
    // contents and a newer time.
    const Case cases[] = {
        {"grown", [&] { WriteFile(comfortaa, "comfortaa, a newer version"); }},
        {"touched", [&] { Touch(comfortaa); }},
        {"removed, fontconfig now picks another",
         [&] {
             fs::remove(comfortaa);
             fc->installed["Comfortaa:bold"] = fc->installed["DejaVu Sans:bold"];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "cache");
        // Brings back the font file and the table entry that an earlier case may have changed, so
        // each case starts from the same three answers.
        SetUp();
        Start();
        c.change();
        // Made after the change and the first start, so it holds the lines of the second start
        // alone.
        LogCapture logs;
        const auto answers = Start();
        EXPECT_EQ(fc->questions, 1) << "only the changed font";
        // The two hits are M PLUS 1 and the font that is not installed; a change in one font file
        // leaves them valid.
        EXPECT_EQ(hits, 2);
        ASSERT_TRUE(answers[0]);
        EXPECT_EQ(answers[0]->file, fc->installed["Comfortaa:bold"].file);
        EXPECT_TRUE(logs.Contains(LogLevel::Info,
                                  comfortaa.string() + " changed since fontconfig chose it for \"Comfortaa:bold\""));
        Start();
        EXPECT_EQ(fc->questions, 0) << "the new answer was kept";
    }
}

TEST_F(FontFileCacheTest, ChangedFontconfigStateSendsEveryQuestionBack) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const char* lang = std::getenv("FC_LANG");
    // A copy is taken because the cases call setenv, after which the text behind the pointer may
    // no longer be valid. From here on lang serves just to tell whether the variable was set.
    const std::string oldLang = lang ? lang : "";
    // The environment belongs to the whole process, so later tests would see the changed language.
    // A variable that was unset is removed again and not set to an empty text, which is a
    // different state.
    const auto restoreLang = [&] {
        if (lang) {
            setenv("FC_LANG", oldLang.c_str(), 1);
        } else {
            unsetenv("FC_LANG");
        }
    };
    const Case cases[] = {
        {"configuration edited", [&] { Touch(dir / "etc" / "fonts.conf"); }, [] {}},
        {"a configuration file added",
         [&] {
             WriteFile(dir / "etc" / "conf.d" / "70-new.conf", "<fontconfig/>");
             Touch(dir / "etc" / "conf.d");
         },
         [] {}},
        {"fc-cache after a font was installed",
         [&] {
             WriteFile(dir / "fccache" / "b.cache-8", "new cache");
             Touch(dir / "fccache");
         },
         [] {}},
        {"a user configuration made",
         [&] {
             fs::create_directories(dir / "user");
             WriteFile(dir / "user" / "fonts.conf", "<fontconfig/>");
         },
         [] {}},
        {"another language asked", [] { setenv("FC_LANG", "ja-test", 1); }, restoreLang},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole test folder and not just the cache, since cases add files that SetUp
        // would leave lying there, such as 70-new.conf or the user's configuration.
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove_all(entry.path());
        SetUp();
        Start();
        c.change();
        LogCapture logs;
        ExpectFontconfigAnswers(Start());
        // Unlike a changed font file, changed state voids the font that was not installed as well:
        // it may be there now.
        EXPECT_EQ(fc->questions, 3);
        EXPECT_EQ(hits, 0);
        EXPECT_TRUE(logs.Contains(LogLevel::Info, "Font cache: fontconfig's configuration or fonts changed"));
        ExpectFontconfigAnswers(Start());
        EXPECT_EQ(fc->questions, 0) << "written again with the new state";
        // Still reached when ExpectFontconfigAnswers fails, because its ASSERT ends the helper and
        // not this test.
        c.undo();
    }
}

TEST_F(FontFileCacheTest, ABrokenFileIsIgnoredAndWrittenAgain) {
    const fs::path file = dir / "cache" / "matches";
    struct Case {
        const char* name;
        std::function<void()> harm;
        const char* problem;
    };
    const Case cases[] = {
        {"cut short", [&] { WriteFile(file, ReadFile(file).substr(0, ReadFile(file).size() / 2)); }, "cut short"},
        {"cut before the checksum's end", [&] { WriteFile(file, ReadFile(file).substr(0, ReadFile(file).size() - 3)); },
         "cut short"},
        {"empty", [&] { WriteFile(file, ""); }, "cut short"},
        {"one byte changed",
         [&] {
             std::string text = ReadFile(file);
             // Flips one bit in the middle and keeps the length, so the checksum has to catch it.
             text[text.size() / 2] ^= 0x20;
             WriteFile(file, text);
         },
         "checksum does not match"},
        {"not ours", [&] { WriteFile(file, "hello\nworld\n"); }, "checksum does not match"},
        {"a folder in its place",
         [&] {
             fs::remove(file);
             fs::create_directories(file / "inside");
         },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The harm is confined to the cache folder, so removing that is enough and SetUp need not
        // run again.
        fs::remove_all(dir / "cache");
        Start();
        c.harm();
        LogCapture logs;
        ExpectFontconfigAnswers(Start());
        // None of the three answers is taken from a damaged file, even where the first half of it
        // is intact.
        EXPECT_EQ(fc->questions, 3);
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Font cache: " + file.string() + " cannot be used"));
        EXPECT_TRUE(logs.Contains(c.problem));
        if (fs::is_directory(file)) continue; // nothing may be written over a folder; the answers stand
        // Drops the warning just checked, so the last check sees only what the repaired file
        // causes: silence.
        logs.Clear();
        ExpectFontconfigAnswers(Start());
        EXPECT_EQ(fc->questions, 0) << "written whole again";
        EXPECT_TRUE(logs.Lines().empty()) << logs.Lines().front().text;
    }
}

TEST_F(FontFileCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheLookups) {
    // Neither obstacle relies on permission bits, which would not stop a test run as root. Here a
    // folder is wanted below a plain file.
    WriteFile(dir / "plain-file", "x");
    struct Case {
        const char* name;
        fs::path folder;
        bool kept;
    };
    const Case cases[] = {
        {"missing folder: made", dir / "new" / "cache", true},
        {"under a plain file", dir / "plain-file" / "cache", false},
        {"its temporary name taken by a folder", dir / "blocked", false},
    };
    // A filled folder holds the name matches.tmp, so the cache folder exists and yet the file
    // cannot be written.
    fs::create_directories(dir / "blocked" / "matches.tmp" / "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        fc->started = fc->questions = 0;
        FontFileCache cache = Cache(c.folder);
        // Asked before the first Save: the answers have to be right whatever becomes of the
        // folder.
        ExpectFontconfigAnswers(
            {cache.Match("Comfortaa:bold"), cache.Match("M PLUS 1:bold"), cache.Match("Nowhere Sans:bold")});
        cache.Save();
        // A question that is new to this cache gives the second Save something to write, so it has
        // a reason to fail again. The count below must still be one warning.
        EXPECT_TRUE(cache.Match("DejaVu Sans:bold"));
        cache.Save();
        EXPECT_EQ(logs.Count(LogLevel::Warning), c.kept ? 0 : 1) << "said once";
        if (!c.kept) {
            EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Font cache: "));
            EXPECT_TRUE(logs.Contains("fonts are looked up through fontconfig at each start"));
        }
        // A new cache on the same folder shows whether anything reached the disk: no questions if
        // it did, the full three if not.
        ExpectFontconfigAnswers(Start(c.folder));
        EXPECT_EQ(fc->questions, c.kept ? 0 : 3);
    }
}

TEST_F(FontFileCacheTest, WithoutFontconfigNothingIsKeptButWhatWasKeptStillAnswers) {
    fc->present = false;
    const auto none = Start();
    EXPECT_FALSE(none[0] || none[1] || none[2]);
    // Ready said no, so Match is not even tried; the empty answers are the cache's own.
    EXPECT_EQ(fc->questions, 0);
    EXPECT_FALSE(fs::exists(dir / "cache" / "matches")) << "\"none installed\" would outlive fontconfig's return";

    fc->present = true;
    ExpectFontconfigAnswers(Start());
    EXPECT_EQ(fc->questions, 3);

    fc->present = false; // removed after the cache was made
    // StatePaths is empty now, yet the files it used to name are unchanged on disk. That must not
    // count as changed state, or a working cache would be thrown away with nothing to replace it.
    ExpectFontconfigAnswers(Start());
    EXPECT_EQ(hits, 3);
}

} // namespace
