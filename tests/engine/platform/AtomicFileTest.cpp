// AtomicFile: whole writes, replacing, whatever a crash left under the temporary name, and the aside names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/LocalClock.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;
using engine::AtomicFile;
using engine::LogLevel;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

using engine::testing::ReadFile;
using engine::testing::WriteFile;

// Checks that a write either puts the whole new text in place or leaves the old file alone,
// whatever lies under the temporary name, and that a broken file can be moved aside under an
// unused name. Write returns nothing on success and a reason on failure; Read tells missing, read
// and broken apart; MoveAside returns the new path, or nothing when the move fails. Each test
// works in its own temporary folder. dir_ must stay the first member, as path_ and file_ are built
// from it.
class AtomicFileTest : public ::testing::Test {
protected:
    TempDir dir_;
    fs::path path_ = dir_ / "state.json";
    AtomicFile file_{path_, "TestStore"};
};

} // namespace

TEST_F(AtomicFileTest, WriteMakesTheFolderAndReplacesWholeLeavingNoTemporary) {
    // Two folder levels are missing here, and Write has to make both.
    const AtomicFile nested(dir_ / "first" / "run" / "state.json", "TestStore");
    ASSERT_EQ(nested.Write("one"), std::nullopt);
    EXPECT_EQ(ReadFile(nested.Path()), "one");

    ASSERT_EQ(file_.Write("first version"), std::nullopt);
    // Shorter than the first text, so a write over the old bytes would leave a tail that the
    // comparison below catches.
    ASSERT_EQ(file_.Write("second"), std::nullopt);
    EXPECT_EQ(ReadFile(path_), "second");
    // symlink_status looks at the name itself. A plain exists follows links and would miss a
    // dangling one left there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file_.TemporaryPath())));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "player state is for the player's account only";

    const auto read = file_.Read();
    EXPECT_EQ(read.kind, AtomicFile::ReadResult::Kind::Read);
    EXPECT_EQ(read.text, "second");
}

TEST_F(AtomicFileTest, AFailedWriteSaysWhichStepAndKeepsTheOldFile) {
    ASSERT_EQ(file_.Write("old"), std::nullopt);
    // A folder under the temporary name cannot be removed by unlink: the write stops there.
    fs::create_directories(fs::path(file_.TemporaryPath()) / "inside");
    const auto failure = file_.Write("new");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find(file_.TemporaryPath().string()), std::string::npos) << *failure;
    EXPECT_EQ(failure->find("new"), std::string::npos) << "the text never goes into the reason";
    EXPECT_EQ(ReadFile(path_), "old");
    fs::remove_all(file_.TemporaryPath());

    WriteFile(dir_ / "blocker", "a file where the folder should be");
    // The parent of the target is a regular file, so making the folder fails before any text could
    // be written.
    const auto blocked = AtomicFile(dir_ / "blocker" / "state.json", "TestStore").Write("x");
    ASSERT_TRUE(blocked);
    EXPECT_NE(blocked->find("cannot make"), std::string::npos) << *blocked;
}

namespace {

// One case of the suite: make runs before the write and leaves something under the temporary name.
// The path it returns, if not empty, is checked again after the write.
struct Leftover {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    // Makes something under the temporary name; returns the file that must come out untouched (or empty).
    std::function<fs::path(const fs::path& folder, const fs::path& temporary)> make;
    std::string untouched; // what that file holds before and after; "" when it must not come to exist
};

class LeftoverTemporary : public ::testing::TestWithParam<Leftover> {};

} // namespace

// A crash (or a hostile hand) can leave anything under <name>.tmp; the write
// makes its own file there and never writes through a link.
TEST_P(LeftoverTemporary, IsReplacedNeverWrittenThrough) {
    TempDir dir;
    const fs::path path = dir / "state.json";
    const AtomicFile file(path, "TestStore");
    // Must exist before make runs, since two of the cases place a file or aim a link in it.
    fs::create_directories(dir / "elsewhere");
    const fs::path target = GetParam().make(dir.Path(), file.TemporaryPath());

    ASSERT_EQ(file.Write("fresh"), std::nullopt);
    // Without following links, so a link renamed into place would fail here even if its target
    // held the right text.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the file itself is never the leftover link";
    EXPECT_EQ(ReadFile(path), "fresh");
    EXPECT_FALSE(fs::exists(fs::symlink_status(file.TemporaryPath())));
    // An empty path means there is no outside file to check, as for StaleFile. A path with empty
    // text must not exist afterwards (DanglingLink), and a path with text must still hold exactly
    // that (LinkToAFile).
    if (!target.empty()) {
        if (GetParam().untouched.empty()) {
            EXPECT_FALSE(fs::exists(target)) << "a dangling link made its target come to exist";
        } else {
            EXPECT_EQ(ReadFile(target), GetParam().untouched) << "written through the link";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, LeftoverTemporary,
    ::testing::Values(Leftover{"StaleFile",
                               [](const fs::path&, const fs::path& tmp) {
                                   // Much longer than "fresh", so reusing this file without
                                   // cutting it would leave old bytes at the end.
                                   WriteFile(tmp, "half of an old write that was much longer than the new one");
                                   return fs::path();
                               },
                               ""},
                      Leftover{"LinkToAFile",
                               [](const fs::path& folder, const fs::path& tmp) {
                                   const fs::path victim = folder / "elsewhere" / "victim.txt";
                                   WriteFile(victim, "someone else's file");
                                   // Opening the temporary name for writing in the ordinary way
                                   // would follow this link and change the victim.
                                   fs::create_symlink(victim, tmp);
                                   return victim;
                               },
                               "someone else's file"},
                      Leftover{"DanglingLink",
                               [](const fs::path& folder, const fs::path& tmp) {
                                   const fs::path nowhere = folder / "elsewhere" / "made-by-the-write";
                                   // Here an ordinary open that creates files would make one at
                                   // the far end of the link.
                                   fs::create_symlink(nowhere, tmp);
                                   return nowhere;
                               },
                               ""},
                      Leftover{"LinkToItsOwnFile",
                               [](const fs::path& folder, const fs::path& tmp) {
                                   const fs::path self = folder / "state.json";
                                   WriteFile(self, "the state before");
                                   // The link leads back to the very file being replaced. Renaming
                                   // it over state.json would leave a link to itself and lose the
                                   // text.
                                   fs::create_symlink(self, tmp);
                                   // Empty, because state.json is meant to change here; the common
                                   // checks already require it to be a regular file holding
                                   // "fresh".
                                   return fs::path();
                               },
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, ReadTellsMissingFromBroken) {
    EXPECT_EQ(file_.Read().kind, AtomicFile::ReadResult::Kind::Missing);
    WriteFile(path_, "");
    EXPECT_EQ(file_.Read().kind, AtomicFile::ReadResult::Kind::Read) << "empty is for the owner to judge";
    fs::remove(path_);
    // Something is there but it cannot be read as a file, so the answer is Broken with a reason,
    // not Missing.
    fs::create_directory(path_);
    const auto read = file_.Read();
    EXPECT_EQ(read.kind, AtomicFile::ReadResult::Kind::Broken);
    EXPECT_EQ(read.problem, "it is not a regular file");
}

TEST_F(AtomicFileTest, MoveAsideNamesByTheClockAndNeverTakesAUsedName) {
    // Fixes the time, so the name is known beforehand: 2026-12-23 12:34:56 becomes
    // 20261223-123456.
    engine::LocalClock::SetFake(engine::DateTime(2026, 12, 23, 12, 34, 56));
    const fs::path base = dir_ / "state.json.corrupt-20261223-123456";
    EXPECT_EQ(file_.AsideName(), base);
    // A dangling link holds a name too.
    fs::create_symlink(dir_ / "nowhere", base);
    // With the plain name held by the link and -2 by this file, the first free name is -3.
    WriteFile(dir_ / "state.json.corrupt-20261223-123456-2", "an earlier broken file");
    WriteFile(path_, "broken bytes");
    LogCapture log;
    const auto aside = file_.MoveAside("it is broken");
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the fake
    // time would stay set for later tests.
    engine::LocalClock::ClearFake();

    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, dir_ / "state.json.corrupt-20261223-123456-3");
    EXPECT_EQ(ReadFile(*aside), "broken bytes");
    EXPECT_EQ(ReadFile(dir_ / "state.json.corrupt-20261223-123456-2"), "an earlier broken file");
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TestStore: could not load " + path_.string() +
                                                    " (it is broken); moved it aside to " + aside->string() +
                                                    " and started from defaults"));
}

TEST_F(AtomicFileTest, AFileThatCannotBeMovedAsideIsLeftWithAnError) {
    LogCapture log;
    // There is no file at path_, so the move itself fails: no name comes back, and the log entry
    // is an Error instead of a Warning.
    EXPECT_EQ(file_.MoveAside("it is broken"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "TestStore: could not load " + path_.string() + " (it is broken) nor move it aside"));
}
