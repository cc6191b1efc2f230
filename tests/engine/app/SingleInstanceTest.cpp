// One game per data folder: the second start hands over on the bus or is turned away by the lock, and never takes the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/SingleInstance.h"
#include "engine/platform/ApplicationBus.h"
#include "engine/testing/PrivateSessionBus.h"
#include "engine/testing/TempDir.h"

using engine::ApplicationBus;
using engine::SingleInstance;
using engine::testing::PrivateSessionBus;
using engine::testing::TempDir;
using engine::testing::WaitFor;

namespace {

// This is the bus name itself when the data folder is the default one, and the prefix of the name
// for any other folder.
constexpr const char* kAppId = "com.example.tiliora.test";

// What a first instance was asked, from the bus's thread.
struct Calls {
    // Guards both records below: the handlers write them on the bus's thread while the test reads
    // them on its own.
    std::mutex mutex;
    int activations = 0;
    // Kept in order of arrival, which the checks by index rely on. The optional keeps "no
    // parameter" apart from a parameter of 0.
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> actions;

    // The lambdas capture this object's address, so what they record shows up here and not in
    // copies.
    ApplicationBus::Handlers Handlers() {
        ApplicationBus::Handlers handlers;
        handlers.activate = [this] {
            std::lock_guard lock(mutex);
            ++activations;
        };
        handlers.activateAction = [this](const std::string& action, std::optional<std::int64_t> parameter) {
            std::lock_guard lock(mutex);
            actions.emplace_back(action, parameter);
        };
        return handlers;
    }
    // Returns a copy taken under the lock, so it can be polled while calls come in. The mutex is
    // not recursive: code that already holds it must read the field directly.
    int Activations() {
        std::lock_guard lock(mutex);
        return activations;
    }
};

// The default folder is a sibling of the given one, so the folders used here are not the player's
// own and get a derived bus name. Equal arguments give equal options, which is how two starts come
// to compete for one name and one lock.
SingleInstance::Options OnFolder(const std::filesystem::path& folder, const std::string& bus) {
    SingleInstance::Options options;
    options.appId = kAppId;
    options.dataDir = folder;
    options.defaultDataDir = folder.parent_path() / "the-players-own";
    options.busAddress = bus;
    return options;
}

} // namespace

TEST(SingleInstanceBus, EachDataFolderHasANameOfItsOwnAndThePlayersFolderThePlainId) {
    TempDir dir;
    const auto home = dir.Path() / "home";
    EXPECT_EQ(ApplicationBus::NameForFolder(kAppId, home, home), kAppId);
    // The appended "" adds a trailing separator, and "x/.." cancels out. The test creates none of
    // these folders, so the comparison has to work for paths that do not exist.
    EXPECT_EQ(ApplicationBus::NameForFolder(kAppId, dir.Path() / "x" / ".." / "home" / "", home), kAppId)
        << "one folder, however it is spelt";
    const std::string other = ApplicationBus::NameForFolder(kAppId, dir.Path() / "other", home);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(other.rfind(std::string(kAppId) + ".folder_", 0), 0u) << other;
    // ".folder_" is 8 characters, followed by 16 that depend on the folder. For this id of 24
    // characters the whole name is 48 long.
    EXPECT_EQ(other.size(), std::string(kAppId).size() + 8 + 16);
    // A later start has to arrive at the same name by itself, or it would not find the first one
    // on the bus.
    EXPECT_EQ(other, ApplicationBus::NameForFolder(kAppId, dir.Path() / "other", home)) << "stable";
    EXPECT_NE(other, ApplicationBus::NameForFolder(kAppId, dir.Path() / "another", home));
    EXPECT_EQ(ApplicationBus::ObjectPath("com.brendale.tlr"), "/com/brendale/tlr");
    // Dots become slashes. The hyphen becomes an underscore because elements of a D-Bus object
    // path may hold only letters, digits and underscores.
    EXPECT_EQ(ApplicationBus::ObjectPath("org.example.my-app"), "/org/example/my_app");
}

TEST(SingleInstanceBus, TheSecondStartActivatesTheFirstAndLeavesTheFolderAlone) {
    PrivateSessionBus bus;
    if (!bus.Available()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    TempDir dir;
    const auto folder = dir.Path() / "data";

    // The result has to be kept: its `owned` part holds the lock and the bus name, and both are
    // given up when it is reset near the end.
    SingleInstance::Result first = SingleInstance::Begin(OnFolder(folder, bus.Address()));
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::Run);
    ASSERT_TRUE(first.owned);
    EXPECT_TRUE(first.owned->Locked());
    ASSERT_NE(first.owned->Bus(), nullptr);
    // A call that comes before the game is ready to hear it waits for it.
    EXPECT_EQ(SingleInstance::Begin(OnFolder(folder, bus.Address())).outcome, SingleInstance::Outcome::HandedOver);
    Calls calls;
    // No handlers were set when the call above came in, yet that start was already told it had
    // handed over. The count is checked right after this line without waiting, so the stored call
    // must have run by the time SetHandlers returns.
    first.owned->Bus()->SetHandlers(calls.Handlers());
    EXPECT_EQ(calls.Activations(), 1);

    // The lock file's time stamp shows whether the second start wrote to the folder; it has to be
    // the same afterwards.
    const auto before = std::filesystem::last_write_time(folder / "tiliora.lock");
    SingleInstance::Result second = SingleInstance::Begin(OnFolder(folder, bus.Address()));
    EXPECT_EQ(second.outcome, SingleInstance::Outcome::HandedOver);
    // A start that handed over owns neither name nor lock, so there is nothing for it to release.
    EXPECT_FALSE(second.owned);
    // Two in all: the call that waited for the handlers and this one. It arrives on another
    // thread, hence the wait with a limit.
    EXPECT_TRUE(WaitFor([&] { return calls.Activations() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(std::filesystem::last_write_time(folder / "tiliora.lock"), before);

    // From a notification: the action and the note's id.
    SingleInstance::Options fromNote = OnFolder(folder, bus.Address());
    fromNote.action = "open-notification";
    fromNote.actionParameter = 2000;
    EXPECT_EQ(SingleInstance::Begin(fromNote).outcome, SingleInstance::Outcome::HandedOver);
    std::string error;
    // Sent straight to the bus name, without Begin, to show that a missing parameter arrives as
    // missing and not as 0.
    EXPECT_EQ(ApplicationBus::ActivateAction(first.busName, bus.Address(), "no-parameter", std::nullopt, error),
              ApplicationBus::Delivery::Delivered)
        << error;
    // An assert, because the lines below index into the vector. They read it without the lock,
    // which works because both expected calls are in and no further ones are sent to this
    // instance.
    ASSERT_TRUE(WaitFor(
        [&] {
            std::lock_guard lock(calls.mutex);
            return calls.actions.size() == 2;
        },
        std::chrono::seconds(5)));
    EXPECT_EQ(calls.actions[0].first, "open-notification");
    EXPECT_EQ(calls.actions[0].second, std::optional<std::int64_t>(2000));
    EXPECT_EQ(calls.actions[1].first, "no-parameter");
    EXPECT_FALSE(calls.actions[1].second.has_value());

    // Another folder is another game: it runs beside the first.
    SingleInstance::Result elsewhere = SingleInstance::Begin(OnFolder(dir.Path() / "other", bus.Address()));
    EXPECT_EQ(elsewhere.outcome, SingleInstance::Outcome::Run);
    EXPECT_NE(elsewhere.busName, first.busName);

    // When the first ends, its name and its folder are free for the next start.
    first.owned.reset();
    // Asking the bus directly shows that the name is gone; the Begin that follows shows that the
    // lock is free as well.
    EXPECT_EQ(ApplicationBus::Activate(first.busName, bus.Address(), error), ApplicationBus::Delivery::NotRunning);
    SingleInstance::Result next = SingleInstance::Begin(OnFolder(folder, bus.Address()));
    EXPECT_EQ(next.outcome, SingleInstance::Outcome::Run);
    EXPECT_NE(next.owned->Bus(), nullptr);
}

TEST(SingleInstanceBus, WithoutABusTheLockAloneTurnsTheSecondStartAway) {
    PrivateSessionBus bus;
    TempDir dir;
    const auto folder = dir.Path() / "data";
    // This address leads to no bus, so the first half of the test runs even where dbus-daemon is
    // not installed.
    SingleInstance::Result first = SingleInstance::Begin(OnFolder(folder, bus.NoBusAddress()));
    // A missing bus does not keep the game from starting. It runs with the lock alone and gives
    // the reason in `detail`.
    ASSERT_EQ(first.outcome, SingleInstance::Outcome::Run);
    EXPECT_EQ(first.owned->Bus(), nullptr);
    EXPECT_TRUE(first.owned->Locked());
    EXPECT_FALSE(first.detail.empty()) << "why there is no bus";

    SingleInstance::Result second = SingleInstance::Begin(OnFolder(folder, bus.NoBusAddress()));
    EXPECT_EQ(second.outcome, SingleInstance::Outcome::AlreadyRunning);
    // Both starts happen in this process, so the holder is the process itself. The lock therefore
    // has to conflict within one process too, which POSIX fcntl record locks do not do.
    EXPECT_EQ(second.holderPid, getpid());

    // A second start that has a bus (the first had none) takes the name for a moment,
    // finds the folder held and gives the name back.
    if (bus.Available()) {
        SingleInstance::Result mixed = SingleInstance::Begin(OnFolder(folder, bus.Address()));
        EXPECT_EQ(mixed.outcome, SingleInstance::Outcome::AlreadyRunning);
        std::string error;
        // `mixed` is still in scope here, so the name was given back by Begin itself and not by
        // the end of the result.
        EXPECT_EQ(ApplicationBus::Activate(mixed.busName, bus.Address(), error), ApplicationBus::Delivery::NotRunning)
            << "the name went back with the start";
    }
    // Off-screen runs take the lock without a name.
    SingleInstance::Options offScreen = OnFolder(folder, bus.Address());
    // The address of the bus stays set, so it is this switch that keeps the start off the bus.
    offScreen.useBus = false;
    EXPECT_EQ(SingleInstance::Begin(offScreen).outcome, SingleInstance::Outcome::AlreadyRunning);
    first.owned.reset();
    EXPECT_EQ(SingleInstance::Begin(offScreen).outcome, SingleInstance::Outcome::Run);
}

TEST(SingleInstanceBus, TheObjectAnswersOnlyTheInterfacesCalls) {
    PrivateSessionBus bus;
    if (!bus.Available()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/deps installs it)";
    // Starts as a value the assert below does not accept, so Own has to set it.
    ApplicationBus::OwnResult result = ApplicationBus::OwnResult::NoBus;
    std::string error;
    auto owned = ApplicationBus::Own(kAppId, bus.Address(), result, error);
    ASSERT_EQ(result, ApplicationBus::OwnResult::Owned) << error;
    Calls calls;
    owned->SetHandlers(calls.Handlers());
    // A second owner of the same name is refused; the bus does not queue it.
    auto again = ApplicationBus::Own(kAppId, bus.Address(), result, error);
    // `result` still said Owned from the first call, so Taken can only come from this one. The
    // error text is not checked, but the returned pointer must be null.
    EXPECT_EQ(result, ApplicationBus::OwnResult::Taken);
    EXPECT_EQ(again, nullptr);
    // A name nobody owns is not started through the bus.
    EXPECT_EQ(ApplicationBus::Activate("com.example.nobody", bus.Address(), error),
              ApplicationBus::Delivery::NotRunning);
    // The first owner still answers after the refused second one, and the count of 1 below shows
    // that the call to the unowned name did not reach it.
    EXPECT_EQ(ApplicationBus::Activate(kAppId, bus.Address(), error), ApplicationBus::Delivery::Delivered) << error;
    EXPECT_TRUE(WaitFor([&] { return calls.Activations() == 1; }, std::chrono::seconds(5)));
}
