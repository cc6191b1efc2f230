// The data folder's lock: one holder at a time, across processes; gone with its holder, whatever way it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/DataDirLock.h"
#include "engine/testing/PrivateSessionBus.h"
#include "engine/testing/TempDir.h"

using engine::DataDirLock;
using engine::testing::ChildProcess;
using engine::testing::FindProgram;
using engine::testing::TempDir;
using engine::testing::WaitFor;

namespace {

// Another process's hold on the file, as another game would have it: a shell opens it,
// util-linux flock locks that descriptor, and the shell becomes `sleep`, still holding
// it (one process to kill). `ready` appears once it holds it.
std::unique_ptr<ChildProcess> HoldElsewhere(const std::filesystem::path& file, const std::filesystem::path& ready) {
    if (FindProgram("flock").empty()) return nullptr;
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "exec 9>>\"$0\" && flock --exclusive 9 && touch \"$1\" && exec sleep 30",
                                 file.string(), ready.string()},
        std::vector<std::string>{});
}

} // namespace

TEST(SingleInstanceLock, ASecondLockOnTheFolderIsRefusedUntilTheFirstGoes) {
    TempDir dir;
    const auto folder = dir.Path() / "data"; // not there yet: the first makes it
    {
        DataDirLock first;
        ASSERT_EQ(first.Acquire(folder), DataDirLock::Result::Held) << first.Error();
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(engine::testing::ReadFile(folder / DataDirLock::FileName), std::to_string(getpid()) + "\n");

        DataDirLock second;
        EXPECT_EQ(second.Acquire(folder), DataDirLock::Result::Taken);
        EXPECT_FALSE(second.Held());
        EXPECT_EQ(second.HolderPid(), getpid()) << "the line of the start turned away names the holder";
        EXPECT_EQ(engine::testing::ReadFile(folder / DataDirLock::FileName), std::to_string(getpid()) + "\n")
            << "the refused one writes nothing";

        first.Release();
        EXPECT_EQ(second.Acquire(folder), DataDirLock::Result::Held);
        DataDirLock moved = std::move(second);
        EXPECT_TRUE(moved.Held());
        EXPECT_EQ(DataDirLock().Acquire(folder), DataDirLock::Result::Taken) << "a moved lock is still held";
    }
    EXPECT_EQ(DataDirLock().Acquire(folder), DataDirLock::Result::Held) << "gone with its object";
    EXPECT_TRUE(std::filesystem::exists(folder / DataDirLock::FileName)) << "the file stays for the next one";
}

TEST(SingleInstanceLock, AnotherProcessHoldsItUntilItIsKilledAndAStaleFileBlocksNothing) {
    TempDir dir;
    const auto file = dir.Path() / DataDirLock::FileName;
    // A file left by a game that was killed (its process id is long gone).
    engine::testing::WriteFile(file, "4000000\n");
    DataDirLock lock;
    ASSERT_EQ(lock.Acquire(dir.Path()), DataDirLock::Result::Held) << lock.Error();
    lock.Release();

    auto other = HoldElsewhere(file, dir.Path() / "ready");
    if (!other) GTEST_SKIP() << "util-linux flock is not installed";
    ASSERT_TRUE(other->Started());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.Path() / "ready"); }, std::chrono::seconds(10)));
    EXPECT_EQ(lock.Acquire(dir.Path()), DataDirLock::Result::Taken);
    other->Kill(SIGKILL);
    other->Wait();
    EXPECT_EQ(lock.Acquire(dir.Path()), DataDirLock::Result::Held) << "the kernel let go of the killed holder's lock";
}

TEST(SingleInstanceLock, AProgramTheGameStartsDoesNotKeepIt) {
    TempDir dir;
    DataDirLock lock;
    ASSERT_EQ(lock.Acquire(dir.Path()), DataDirLock::Result::Held);
    // A browser the game opened (a link) lives on after the game: it must not hold the folder.
    ChildProcess child({FindProgram("sleep"), "30"}, {});
    ASSERT_TRUE(child.Started());
    lock.Release();
    EXPECT_EQ(DataDirLock().Acquire(dir.Path()), DataDirLock::Result::Held);
}

TEST(SingleInstanceLock, AFolderThatCannotHoldTheFileIsSaidSo) {
    TempDir dir;
    engine::testing::WriteFile(dir.Path() / "file", "x");
    DataDirLock lock;
    EXPECT_EQ(lock.Acquire(dir.Path() / "file"), DataDirLock::Result::Unusable);
    EXPECT_NE(lock.Error().find("tiliora.lock"), std::string::npos) << lock.Error();
    // A link in the lock file's place is not followed.
    std::filesystem::create_symlink(dir.Path() / "elsewhere", dir.Path() / DataDirLock::FileName);
    EXPECT_EQ(lock.Acquire(dir.Path()), DataDirLock::Result::Unusable);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "elsewhere"));
}
