// The game's synchronisation against the real progress server on loopback: two devices of one player, and what the server sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/sync/DeveloperSyncLogin.h"
#include "game/sync/SyncController.h"
#include "tests/server/ServerTestRun.h"

namespace {

using namespace progress_sync;
using namespace servertest;
using P = PlayerPrefsUtils;
using Titles = std::vector<std::string>;

// Runs the built game scene headless against an HTTP server in the same process, then compares the
// device's progress with the record read straight from the store. The fixture keeps the server and
// one player id, and its devices log in with that id, so they meet in one record. A test starts an
// action on a device, pumps frames through Exchange until the server's request counter has moved
// far enough, and then checks both sides. The token is half of the login and must not turn up in
// the log.
constexpr const char* Token = "dev-TOKEN-9b1";

class GameAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto conninfo = TestDatabase();
        if (!conninfo) GTEST_SKIP() << SkipReason;
        server = std::make_unique<ServerRun>(*conninfo);
        server->Start();
        player = NewPlayerId();
    }

    // One device of the player: the game's scene with the developer's login and sync on.
    struct Device {
        engine::testing::HeadlessApp app;
        SyncController* sync = nullptr;
        PlayerProgressManager* progress = nullptr;
    };
    // The switch and the popup flag are written before BuildGameScene, so the scene finds them
    // from its first frame; inst() is asked only afterwards. The device keeps plain pointers and
    // deletes neither object.
    std::unique_ptr<Device> StartDevice(bool syncOn = true) {
        auto device = std::make_unique<Device>();
        device->app.Prefs().SetInt(P::SynchronizationKey.key, syncOn ? 1 : 0);
        GameOptions options;
        options.servicesHost = server->BaseUrl();
        options.syncLogin = player + ":" + Token;
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(device->app.GetScene(), options);
        device->sync = SyncController::inst();
        device->progress = PlayerProgressManager::inst();
        device->app.Frame();
        return device;
    }
    // Runs the device until the server has answered `count` more requests.
    void Exchange(Device& device, std::size_t count) {
        // Counted from the moment of the call, so Exchange belongs right after the action that
        // sends: with 3 requests answered and a count of 2, it waits for 5.
        const std::size_t target = server->http.RequestCount() + count;
        // A timeout here ends the helper, not the test that called it, whose checks still run.
        ASSERT_TRUE(device.app.RunUntilReal([&] { return server->http.RequestCount() >= target; }, 20.0));
        // The server's counter can move before the device has taken the answer in, so the device's
        // own pending requests are drained too.
        device.app.RunUntilReal([&] { return device.app.Http().PendingCount() == 0; }, 10.0);
        device.app.Frame(2);
    }

    std::unique_ptr<ServerRun> server;
    std::string player;
};

TEST_F(GameAgainstServer, TheMergeReachesBothSidesAndASecondDeviceGetsEverything) {
    SyncProgressDO onServer;
    onServer.completedLevels = Titles{"1-1", "1-2"};
    onServer.pp3Unlocked = true;
    onServer.hints = 7;
    // Seeded through the store, past HTTP, so the request counter that Exchange reads stays where
    // it was.
    server->store.Upload({230, "FB", player}, onServer);

    {
        auto device = StartDevice();
        device->progress->SaveLevelCompleted("1-2");
        device->progress->SaveLevelCompleted("1-3");
        device->progress->SetPaidPackUnlocked("pack10");
        device->sync->SyncFullProgress();
        Exchange(*device, 2);
        EXPECT_TRUE(device->progress->IsLevelCompleted("1-1"));
        EXPECT_TRUE(device->progress->IsPaidPackUnlocked("pack8"));
        const progress_server::StoredProgress stored = server->store.Download({230, "FB", player});
        EXPECT_EQ(stored.completedLevels, (Titles{"1-1", "1-2", "1-3"}));
        // Bit 2 is the pack that was only on the server, bit 4 the "pack10" bought on the device:
        // 4 | 16 = 20.
        EXPECT_EQ(stored.paidPacks, (1u << 2) | (1u << 4));
        EXPECT_EQ(device->progress->UserId(), stored.serverUserId);

        // A first completion here reaches the server through the level exchange.
        device->progress->SaveLevelCompleted("2-1");
        device->sync->SendLevelCompleted("2-1");
        Exchange(*device, 2);
        for (const auto& line : device->app.Logs().Lines()) {
            EXPECT_EQ(line.text.find(Token), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(player), std::string::npos) << line.text;
        }
    }

    // The first device is gone by now, closed by the block above. This one has completed nothing
    // itself, so what it shows below must have come from the server.
    auto second = StartDevice();
    second->sync->SyncFullProgress();
    Exchange(*second, 2);
    for (const char* title : {"1-1", "1-2", "1-3", "2-1"})
        EXPECT_TRUE(second->progress->IsLevelCompleted(title)) << title;
    EXPECT_TRUE(second->progress->IsPaidPackUnlocked("pack8"));
    EXPECT_TRUE(second->progress->IsPaidPackUnlocked("pack10"));
    EXPECT_EQ(second->progress->UserId(), server->store.Download({230, "FB", player}).serverUserId);
}

TEST_F(GameAgainstServer, ThePausedGameUploadChangesNothingOnTheServer) {
    SyncProgressDO onServer;
    onServer.completedLevels = Titles{"1-1"};
    onServer.hints = 3;
    onServer.purchasesCount = 1;
    onServer.firstLaunchTime = 638'100'000'000'000'000;
    server->store.Upload({230, "FB", player}, onServer);
    const progress_server::StoredProgress before = server->store.Download({230, "FB", player});

    auto device = StartDevice();
    device->app.Pause(true);
    // Pausing sends one request. Waiting for it matters: without it, the comparison below would
    // hold simply because nothing had arrived yet.
    Exchange(*device, 1);
    const progress_server::StoredProgress after = server->store.Download({230, "FB", player});
    EXPECT_EQ(after.completedLevels, before.completedLevels);
    EXPECT_EQ(after.hints, before.hints);
    EXPECT_EQ(after.purchasesCount, before.purchasesCount);
    EXPECT_EQ(after.firstLaunchTime, before.firstLaunchTime);
    EXPECT_EQ(after.serverUserId, before.serverUserId);
}

TEST_F(GameAgainstServer, WithTheSwitchOffTheServerSeesNothing) {
    auto device = StartDevice(false);
    device->sync->SyncFullProgress();
    device->sync->SendHints();
    device->sync->SendLevelCompleted("1-1");
    device->app.Focus(true);
    device->app.Pause(true);
    // The condition is never true, so the device runs the full half second, giving a request sent
    // by mistake the time to reach the server.
    device->app.RunUntilReal([] { return false; }, 0.5);
    EXPECT_EQ(server->http.RequestCount(), 0u);
}

} // namespace
