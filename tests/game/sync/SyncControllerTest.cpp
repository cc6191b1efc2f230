// SyncController: the switch and the login, the three exchanges against a loopback server, the merge, and answers that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/sync/SyncController.h"
#include "game/sync/SyncLinks.h"
#include "game/views/PopUp.h"
#include "tests/game/sync/SyncTestServer.h"

namespace {

using P = PlayerPrefsUtils;
using Titles = std::vector<std::string>;
using namespace progress_sync;
using synctest::SyncTestServer;

// An id that needs escaping in a query, and a token to look for in the logs.
constexpr const char* PlayerId = "1020&5934 712";
constexpr const char* Token = "tok-SECRET-7f3a";

// The flags can be changed in the middle of a test. LoginForSync answers inside the call and sets
// loggedIn before it runs the callback, so code that asks IsLoggedInForSync() from the callback
// gets the matching answer.
struct FakeLogin : ISyncStateManager {
    bool initialized = true;
    bool loggedIn = true;
    bool loginResult = true;
    int loginCalls = 0;
    bool IsInitialized() override { return initialized; }
    bool IsLoggedInForSync() override { return loggedIn; }
    std::string GetUserId() override { return PlayerId; }
    std::string GetAccessToken() override { return Token; }
    void LoginForSync(std::function<void(bool)> resultCallback) override {
        ++loginCalls;
        loggedIn = loginResult;
        resultCallback(loginResult);
    }
};

// What the menus and level play are asked to do by a merge.
struct FakeScreens : ISyncScreens {
    int refreshes = 0;
    Titles dropped;
    void RefreshContent() override { ++refreshes; }
    // Stores a copy, because the characters behind a string_view need not outlive the call.
    void DropToLevelsIfPlaying(std::string_view levelTitle) override { dropped.emplace_back(levelTitle); }
};

// Runs the full game scene against a loopback server. A test fills server.stored, calls Build(),
// changes the local progress, triggers an exchange, waits for the requests and then settles, so
// that the answers have been handled before it looks at the result. The server is declared before
// the app and so is destroyed after it: requests still open at the end have a live server.
class Sync : public ::testing::Test {
protected:
    // Not a SetUp(), because tests differ in what has to be ready before the scene exists: the
    // provider, the stored switch (1 on, 0 off) and the server's progress. The sync and progress
    // pointers are null until this has run.
    void Build(bool withLogin = true, int storedSync = 1) {
        if (withLogin) app.GetScene().Services().SetBorrowed<ISyncStateManager>(login);
        app.Prefs().SetInt(P::SynchronizationKey.key, storedSync);
        GameOptions options;
        options.servicesHost = server.BaseUrl();
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(app.GetScene(), options);
        sync = SyncController::inst();
        progress = PlayerProgressManager::inst();
        // The total limit of 1.5 s lies well inside the 10 s that the waits below allow, so a
        // stuck exchange fails before the test gives up on it.
        sync->SetHttpLimits({.connectTimeout = std::chrono::milliseconds(2000),
                             .totalTimeout = std::chrono::milliseconds(1500),
                             .maxResponseBytes = SyncMessage::MaxMessageBytes});
        app.Frame();
    }
    // Counts everything received since the server started, not just new requests, so a test with
    // several exchanges asks for 2, then 4, then 6. True means that the requests reached the
    // server, not that the game has handled the answers; Settle() is for that.
    bool WaitForRequests(std::size_t count) {
        return app.RunUntilReal([&] { return server.Received().size() >= count; }, 10.0);
    }
    // Lets answers that are on their way arrive and their callbacks run.
    void Settle() {
        // Nothing pending is also true when nothing was sent, so settling alone does not show that
        // an exchange took place. The two frames afterwards leave room for callbacks.
        app.AwaitReal([&] { return app.Http().PendingCount() == 0; }, 10.0);
        app.Frame(2);
    }
    // "1020" is the start of PlayerId and reads the same after percent-encoding, so the raw and
    // the encoded id are both caught. "syncid" catches a logged request address even if the id in
    // it were cut out.
    void ExpectNoSecretsLogged() {
        for (const auto& line : app.Logs().Lines()) {
            EXPECT_EQ(line.text.find(Token), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("1020"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("syncid"), std::string::npos) << line.text;
        }
    }

    SyncTestServer server;
    engine::testing::HeadlessApp app;
    FakeLogin login;
    SyncController* sync = nullptr;
    PlayerProgressManager* progress = nullptr;
};

// The server holds 1-1 and 1-2, the device 1-2 and 1-3. The download gives the device 1-1, and the
// upload carries the difference the other way, 1-3 alone. The pack flag, the date and the server's
// user id are merged before the upload is built, which is why they come back in it.
TEST_F(Sync, FullExchangeMergesBothWaysAndUploadsOnlyWhatTheServerLacks) {
    server.stored.completedLevels = Titles{"1-1", "1-2"};
    server.stored.pp3Unlocked = true;
    server.stored.serverUserId = "srv-42";
    const engine::DateTime firstStart(2025, 3, 1, 9, 30, 0);
    server.stored.firstLaunchTime = firstStart.Ticks();
    Build();
    progress->SaveLevelCompleted("1-2");
    progress->SaveLevelCompleted("1-3");
    // Read before the exchange, since the upload has to carry the device's own count.
    const int hints = progress->GetHintsAvalible();

    sync->SyncFullProgress();
    ASSERT_TRUE(WaitForRequests(2));
    Settle();

    EXPECT_TRUE(progress->IsLevelCompleted("1-1"));
    // The flag numbers run five behind the pack numbers: pp1 is pack6, pp3 is pack8 and pp6 is
    // pack11. Pack7 belongs to pp2, which the server did not set, so it stays locked.
    EXPECT_TRUE(progress->IsPaidPackUnlocked("pack8"));
    EXPECT_FALSE(progress->IsPaidPackUnlocked("pack7"));
    EXPECT_EQ(progress->UserId(), "srv-42");
    EXPECT_EQ(P::GetDateTime(P::FirstLaunchDateKey.key), firstStart);

    const auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, MethodDownloadFull);
    EXPECT_EQ(received[0].token, Token);
    // A download request describes the device in syncInfoDO but sends no progress; that travels
    // only in the upload.
    EXPECT_FALSE(received[0].syncProgressDO);
    EXPECT_EQ(received[0].syncInfoDO.p, "2");
    EXPECT_EQ(received[0].syncInfoDO.b, "GooglePlay");
    EXPECT_EQ(received[0].syncInfoDO.l, "en_EN");
    const SyncDO& upload = received[1];
    EXPECT_EQ(upload.method, MethodUpload);
    EXPECT_EQ(upload.token, Token);
    ASSERT_TRUE(upload.syncProgressDO);
    EXPECT_EQ(upload.syncProgressDO->completedLevels, Titles{"1-3"});
    EXPECT_EQ(upload.syncProgressDO->hints, hints);
    EXPECT_TRUE(upload.syncProgressDO->pp3Unlocked);
    EXPECT_EQ(upload.syncProgressDO->serverUserId, "srv-42");
    EXPECT_EQ(upload.syncProgressDO->firstLaunchTime, firstStart.Ticks());
    EXPECT_EQ(upload.syncProgressDO->purchasesCount, 0);
    // The id reached the server whole: it was percent-encoded in the address.
    EXPECT_EQ(server.http.Received().front().Param("syncid"), PlayerId);
    EXPECT_EQ(server.http.Received().front().Param("synctype"), "FB");
    EXPECT_EQ(server.http.Received().front().Param("app"), "230");
    EXPECT_TRUE(app.Logs().Contains("[Sync] upload answered"));
    ExpectNoSecretsLogged();
}

TEST_F(Sync, AMergeRefreshesTheMenusAndLeavesOnlyLevelsNewlyCompletedHere) {
    FakeScreens screens;
    app.GetScene().Services().SetBorrowed<ISyncScreens>(screens);
    server.stored.completedLevels = Titles{"1-1", "1-2", "2-3"};
    Build();
    progress->SaveLevelCompleted("1-2");
    sync->SyncFullProgress();
    ASSERT_TRUE(WaitForRequests(2));
    Settle();
    // 1-2 was already completed here, so it is no news and must not be reported. The menus are
    // refreshed once for the whole merge, not once for each level.
    EXPECT_EQ(screens.dropped, (Titles{"1-1", "2-3"}));
    EXPECT_EQ(screens.refreshes, 1);
    // The open levels are worked out anew: 1-3 follows 1-1 and 1-2.
    EXPECT_TRUE(progress->IsLevelAvalible("1-3", LevelSerialization::inst()->FindPackById("pack1")));
}

TEST_F(Sync, TitlesTheCatalogueDoesNotKnowAreLeftOutAndTheRestIsMerged) {
    // "99-1" from a newer catalogue, and titles no catalogue has.
    server.stored.completedLevels = Titles{"1-1", "99-1", "2-3", "pack1", ""};
    server.stored.serverUserId = "srv-42";
    Build();
    progress->SaveLevelCompleted("1-2");
    // The unknown titles stay in the server's answer, so the second download brings them again and
    // has to get through just like the first. The server's request count is running, hence 2 and
    // then 4.
    for (int exchange = 1; exchange <= 2; ++exchange) {
        SCOPED_TRACE(exchange);
        sync->SyncFullProgress();
        ASSERT_TRUE(WaitForRequests(2 * exchange));
        Settle();
        EXPECT_TRUE(progress->IsLevelCompleted("1-1"));
        EXPECT_TRUE(progress->IsLevelCompleted("2-3"));
        EXPECT_EQ(progress->UserId(), "srv-42");
        const auto uploads = server.ReceivedWith(MethodUpload);
        ASSERT_EQ(uploads.size(), static_cast<std::size_t>(exchange)) << "every exchange goes through";
        // Only 1-2 is missing from the server's list. The titles left out on the device are not
        // echoed back, nor are 1-1 and 2-3, which the server sent itself.
        EXPECT_EQ(uploads.back().syncProgressDO->completedLevels, Titles{"1-2"});
    }
    // 1-2 from the device, 1-1 and 2-3 from the server.
    EXPECT_EQ(progress->CompletedLevelsCount(), 3);
    for (const char* title : {"99-1", "pack1", ""}) {
        EXPECT_FALSE(app.Prefs().HasKey(P::LevelCompletedKey.For(title))) << title;
    }
    // The three are 99-1, pack1 and the empty title. The log gives their number but not the
    // titles, which are text from outside.
    EXPECT_TRUE(app.Logs().Contains("3 completed level title(s) the catalogue does not know left out"));
    EXPECT_FALSE(app.Logs().Contains("99-1"));
}

TEST_F(Sync, PackFlagsOpenTheirPacksTheSixthIncludedAndAZeroDateChangesNothing) {
    server.stored.pp1Unlocked = true;
    server.stored.pp6Unlocked = true;
    Build();
    const engine::DateTime before = P::GetDateTime(P::FirstLaunchDateKey.key);
    // Opened on the device only, so it has to show up in the upload as pp5Unlocked (10 - 5), next
    // to pp1 and pp6, which the download brought.
    progress->SetPaidPackUnlocked("pack10");
    sync->SyncFullProgress();
    ASSERT_TRUE(WaitForRequests(2));
    Settle();
    EXPECT_TRUE(progress->IsPaidPackUnlocked("pack6"));
    EXPECT_TRUE(progress->IsPaidPackUnlocked("pack11"));
    EXPECT_EQ(P::GetDateTime(P::FirstLaunchDateKey.key), before);
    const auto upload = server.ReceivedWith(MethodUpload).at(0);
    EXPECT_TRUE(upload.syncProgressDO->pp1Unlocked);
    EXPECT_TRUE(upload.syncProgressDO->pp5Unlocked);
    EXPECT_TRUE(upload.syncProgressDO->pp6Unlocked);
    EXPECT_FALSE(upload.syncProgressDO->pp2Unlocked);
}

TEST_F(Sync, AnswersThatCannotBeTrustedLeaveTheStoreAsItWasAndSendNoUpload) {
    using Response = SyncTestServer::Response;
    // Each row pairs an answer with text that the log must show when it is turned down. The wait
    // below ends as soon as that text appears, so it has to be something that is not logged
    // earlier in a run.
    const struct {
        const char* name;
        SyncTestServer::Answer answer;
        const char* logged;
    } cases[] = {
        {"garbage", [](const SyncDO&, const std::string&) { return Response{.body = std::string(64, 'Z')}; },
         "answer refused: "},
        {"a wrong length",
         [](const SyncDO& request, const std::string& id) {
             SyncDO reply;
             reply.syncProgressDO = SyncProgressDO{};
             Response response = SyncTestServer::Encoded(reply, id);
             // An encoded body is a multiple of eight bytes long, so dropping one byte is enough
             // to break the rule.
             response.body.pop_back();
             (void)request;
             return response;
         },
         "not a multiple of 8"},
        {"a result code",
         [](const SyncDO&, const std::string& id) {
             SyncDO reply;
             reply.resultCode = 1;
             reply.syncProgressDO = SyncProgressDO{};
             // The progress is well formed and names a level the device lacks. If the result code
             // were ignored, 1-1 would be merged and the check below would fail.
             reply.syncProgressDO->completedLevels = Titles{"1-1"};
             return SyncTestServer::Encoded(reply, id);
         },
         "result code 1"},
        {"no progress", [](const SyncDO&, const std::string& id) { return SyncTestServer::Encoded(SyncDO{}, id); },
         "no progress in the answer"},
        {"an unsafe server user id",
         [](const SyncDO&, const std::string& id) {
             SyncDO reply;
             reply.syncProgressDO = SyncProgressDO{};
             reply.syncProgressDO->serverUserId = "<script>";
             return SyncTestServer::Encoded(reply, id);
         },
         "serverUserId"},
        {"status 500", [](const SyncDO&, const std::string&) { return Response{.status = 500, .body = "oops"}; },
         "download_full failed: "},
        {"nothing in time",
         [](const SyncDO&, const std::string&) {
             // Four seconds is far beyond the total limit of 800 ms set below, so the client gives
             // up before the answer comes.
             return Response{.body = "late", .delay = std::chrono::milliseconds(4000)};
         },
         "download_full failed: "},
    };
    // Each row gets its own server, app and login, so that neither log text nor progress from one
    // row can satisfy the checks of the next. The fixture's own scene is not built in this test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncTestServer local;
        engine::testing::HeadlessApp run;
        FakeLogin player;
        run.GetScene().Services().SetBorrowed<ISyncStateManager>(player);
        run.Prefs().SetInt(P::SynchronizationKey.key, 1);
        GameOptions options;
        options.servicesHost = local.BaseUrl();
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(run.GetScene(), options);
        SyncController* controller = SyncController::inst();
        controller->SetHttpLimits({.connectTimeout = std::chrono::milliseconds(1000),
                                   .totalTimeout = std::chrono::milliseconds(800),
                                   .maxResponseBytes = SyncMessage::MaxMessageBytes});
        PlayerProgressManager* store = PlayerProgressManager::inst();
        store->SaveLevelCompleted("1-2");
        const std::string userId = store->UserId();
        local.SetAnswer(c.answer);
        run.Frame();

        controller->SyncFullProgress();
        ASSERT_TRUE(run.RunUntilReal([&] { return run.Logs().Contains(c.logged); }, 10.0));
        // A few more frames give a merge or an upload that should not happen the chance to show
        // itself before the checks.
        run.Frame(3);
        EXPECT_EQ(store->CompletedLevelsCount(), 1);
        EXPECT_FALSE(store->IsLevelCompleted("1-1"));
        EXPECT_EQ(store->UserId(), userId);
        EXPECT_TRUE(local.ReceivedWith(MethodUpload).empty());
        // A bad answer fails this one exchange; it does not turn the switch off.
        EXPECT_TRUE(controller->IsSyncEnabled());
        for (const auto& line : run.Logs().Lines()) EXPECT_EQ(line.text.find(Token), std::string::npos) << line.text;
    }
}

TEST_F(Sync, LevelExchangeAddsTheLevelToWhatTheServerSentAndCountsExchangesInFlight) {
    server.stored.completedLevels = Titles{"1-1"};
    server.stored.hints = 99;
    // Both SendLevelCompleted() and SendHints() begin with a MethodDownloadHints request. Holding
    // those answers back for 300 ms keeps both exchanges open while the full one is asked for.
    server.SetAnswer([this](const SyncDO& request, const std::string& id) {
        SyncTestServer::Response response = SyncTestServer::Encoded(server.Reply(request), id);
        if (request.method == MethodDownloadHints) response.delay = std::chrono::milliseconds(300);
        return response;
    });
    Build();
    const int hints = progress->GetHintsAvalible();
    sync->SendLevelCompleted("1-2");
    sync->SendHints();
    EXPECT_EQ(sync->UpdatingCount(), 2);
    // A full exchange does not start its download while they wait.
    sync->SyncFullProgress();
    ASSERT_TRUE(app.RunUntilReal([&] { return !sync->IsUpdating(); }, 10.0));
    // Two downloads and two uploads. A fifth request would belong to the full exchange, which must
    // not have started.
    ASSERT_TRUE(WaitForRequests(4));
    Settle();
    EXPECT_EQ(sync->UpdatingCount(), 0);
    EXPECT_TRUE(server.ReceivedWith(MethodDownloadFull).empty());
    EXPECT_EQ(server.ReceivedWith(MethodDownloadHints).size(), 2u);
    const auto uploads = server.ReceivedWith(MethodUpload);
    ASSERT_EQ(uploads.size(), 2u);
    std::vector<Titles> lists;
    for (const auto& upload : uploads) {
        // The server said 99, but the upload carries the count of the device.
        EXPECT_EQ(upload.syncProgressDO->hints, hints);
        // The list is optional, and an upload without one counts as empty here.
        lists.push_back(upload.syncProgressDO->completedLevels.value_or(Titles{}));
    }
    // The uploads may arrive in either order, so the lists are sorted before the comparison. The
    // hint exchange sends back {1-1} as it came; the level exchange adds 1-2 to it.
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<Titles>{{"1-1"}, {"1-1", "1-2"}}));
    // The level exchange takes nothing over: the hint count here is the device's.
    EXPECT_EQ(progress->GetHintsAvalible(), hints);
    // 1-1 passed through on its way from download to upload without being marked as completed on
    // the device.
    EXPECT_FALSE(progress->IsLevelCompleted("1-1"));
}

TEST_F(Sync, TheApplicationsPauseSendsAnUploadThatCarriesOnlyTheIgnoreMarkers) {
    Build();
    app.Pause(true);
    // One request, not two: this upload goes out without a download before it.
    ASSERT_TRUE(WaitForRequests(1));
    Settle();
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, MethodUpload);
    // Compared as a whole, so an upload that also carried levels, pack flags or a date would fail.
    SyncProgressDO expected;
    expected.hints = SyncController::HintsIgnoreValue;
    expected.purchasesCount = SyncController::HintsIgnoreValue;
    EXPECT_EQ(received[0].syncProgressDO, expected);
}

TEST_F(Sync, WithTheSwitchOffOrWithoutAProviderNothingIsSent) {
    for (const bool withLogin : {true, false}) {
        SCOPED_TRACE(withLogin ? "switch off" : "no provider");
        SyncTestServer local;
        engine::testing::HeadlessApp run;
        FakeLogin player;
        if (withLogin) run.GetScene().Services().SetBorrowed<ISyncStateManager>(player);
        // Each pass lacks just one condition. With a provider the switch is stored as off; without
        // one it is stored as on, so the missing provider alone has to hold everything back.
        run.Prefs().SetInt(P::SynchronizationKey.key, withLogin ? 0 : 1);
        GameOptions options;
        options.servicesHost = local.BaseUrl();
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(run.GetScene(), options);
        SyncController* controller = SyncController::inst();
        run.Frame();
        EXPECT_EQ(controller->IsSyncRowShown(), withLogin);
        EXPECT_FALSE(controller->IsSyncEnabled());
        controller->SendHints();
        EXPECT_FALSE(controller->IsUpdating());
        controller->SendLevelCompleted("1-1");
        controller->SyncFullProgress();
        // After the direct calls come the application's own triggers: focus gained, pause and
        // resume.
        run.Focus(true);
        run.Pause(true);
        run.Pause(false);
        // The condition never holds, so this waits the full 0.3 s. Silence gives no event to wait
        // for, only time in which a request could have shown up.
        run.RunUntilReal([] { return false; }, 0.3);
        EXPECT_TRUE(local.http.Received().empty());
        if (!withLogin) {
            // Turning it on does nothing, and the choice stored earlier is kept.
            controller->SetSyncEnabled(true);
            EXPECT_FALSE(controller->IsSyncEnabled());
            EXPECT_EQ(run.Prefs().GetInt(P::SynchronizationKey.key, 0), 1);
        }
    }
}

TEST_F(Sync, AProviderStillStartingKeepsTheSwitchAndALostLoginTurnsItOff) {
    Build();
    int changes = 0;
    sync->OnSyncStateChanged.Subscribe([&] { ++changes; });
    login.initialized = false;
    sync->SendHints();
    // Ten seconds outlast the nine looks at the provider. The exchange is then given up, but a
    // provider that is slow to start is no reason to turn the switch off.
    app.Advance(10.0);
    EXPECT_TRUE(app.Logs().Contains("[Sync] login provider still starting; hint sync skipped"));
    EXPECT_TRUE(sync->IsSyncEnabled());
    EXPECT_EQ(changes, 0);

    // Starting late is still in time: the provider got nine looks, a second apart.
    sync->SendHints();
    app.Advance(4.0);
    login.initialized = true;
    ASSERT_TRUE(WaitForRequests(1));

    // Started but logged out is a definite answer, unlike still starting. The switch goes off
    // within the call, with no frame in between, and listeners hear of it once.
    login.loggedIn = false;
    sync->SyncFullProgress();
    EXPECT_FALSE(sync->IsSyncEnabled());
    EXPECT_EQ(changes, 1);
    // The fallback is 1, so a key that is merely missing would fail: the 0 must really have been
    // stored.
    EXPECT_EQ(app.Prefs().GetInt(P::SynchronizationKey.key, 1), 0);
}

TEST_F(Sync, FocusStartsAFullExchangeUnlessTheRatingPageBlockedTheNextOne) {
    Build();
    // The flag is used up by one focus gain: the first sends nothing and clears it, the second
    // exchanges. The blocked gain must not start the waiting time between focus exchanges either,
    // or the second would be held back too.
    sync->BlockNextFullUpdate = true;
    app.Focus(false);
    app.Focus(true);
    app.RunUntilReal([] { return false; }, 0.3);
    EXPECT_TRUE(server.Received().empty());
    EXPECT_FALSE(sync->BlockNextFullUpdate);
    app.Focus(false);
    app.Focus(true);
    ASSERT_TRUE(WaitForRequests(2));
    EXPECT_EQ(server.Received()[0].method, MethodDownloadFull);
}

TEST_F(Sync, FocusGainsStartAtMostOneFullExchangeInTenMinutesOfGameTime) {
    Build();
    // Settling inside each round keeps a skipped exchange from being explained by an earlier one
    // still in flight; what holds it back is then the interval.
    auto focusAgain = [&] {
        app.Focus(false);
        app.Focus(true);
        Settle();
    };
    // One long frame: the loop slept through this much game time.
    auto passGameTime = [&](double seconds) { app.App().RunFrame(static_cast<float>(seconds)); };
    focusAgain();
    ASSERT_TRUE(WaitForRequests(2));
    Settle();
    EXPECT_EQ(server.ReceivedWith(MethodDownloadFull).size(), 1u);

    // Alt-tab back and forth, and the wall clock moved either way: nothing more.
    for (int i = 0; i < 5; ++i) focusAgain();
    app.SetLocalTime(app.LocalTime().AddHours(1));
    focusAgain();
    app.SetLocalTime(app.LocalTime().AddDays(-2));
    focusAgain();
    // Five seconds short of the interval, so still too early. The ten seconds added further down
    // take the total to five seconds past it.
    passGameTime(SyncController::FocusExchangeInterval - 5);
    focusAgain();
    EXPECT_EQ(server.ReceivedWith(MethodDownloadFull).size(), 1u);
    EXPECT_TRUE(app.Logs().Contains("full sync on focus skipped"));

    // The other triggers are not held back.
    sync->SendHints();
    // Two requests from the full exchange and two from this one, its download and its upload. The
    // next full exchange brings the count to six.
    ASSERT_TRUE(WaitForRequests(4));
    Settle();
    EXPECT_EQ(server.ReceivedWith(MethodDownloadHints).size(), 1u);

    // Ten minutes after the last one, the next focus gain exchanges again.
    passGameTime(10);
    focusAgain();
    ASSERT_TRUE(WaitForRequests(6));
    Settle();
    EXPECT_EQ(server.ReceivedWith(MethodDownloadFull).size(), 2u);
    focusAgain();
    EXPECT_EQ(server.ReceivedWith(MethodDownloadFull).size(), 2u);
}

TEST_F(Sync, TurningTheSwitchOnAsksForALoginAndSaysWhenItFails) {
    for (const bool loginWorks : {true, false}) {
        SCOPED_TRACE(loginWorks ? "login works" : "login fails");
        SyncTestServer local;
        engine::testing::HeadlessApp run;
        FakeLogin player;
        player.loggedIn = false;
        player.loginResult = loginWorks;
        run.GetScene().Services().SetBorrowed<ISyncStateManager>(player);
        GameOptions options;
        options.servicesHost = local.BaseUrl();
        // A returning player: no consent popup over the exchanges.
        engine::PreferenceStore::Instance().SetInt("policy_popup_shown_", 1);
        BuildGameScene(run.GetScene(), options);
        SyncController* controller = SyncController::inst();
        run.Frame();
        int changes = 0;
        controller->OnSyncStateChanged.Subscribe([&] { ++changes; });

        // With nobody logged in, this only opens a question with two buttons. The provider is
        // asked after OkPress(), and the switch goes on only when the login succeeds.
        controller->SetSyncEnabled(true);
        PopUp* popup = PopUp::inst();
        ASSERT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->mode, PopUp::PopUpMode::TwoButtons);
        EXPECT_EQ(popup->messageText->text, Localization::GetText("settings_sync_login"));
        popup->OkPress();
        // One second of game time leaves room for the login's result and, when it failed, for the
        // error popup to open.
        run.Advance(1.0);
        EXPECT_EQ(player.loginCalls, 1);
        EXPECT_EQ(controller->IsSyncEnabled(), loginWorks);
        // After a failed login the switch is where it was, so listeners are not told of a change.
        EXPECT_EQ(changes, loginWorks ? 1 : 0);
        if (loginWorks) {
            ASSERT_TRUE(run.RunUntilReal([&] { return local.Received().size() >= 1; }, 10.0));
            // A successful login goes straight into a full exchange, with no need for a focus
            // change.
            EXPECT_EQ(local.Received()[0].method, MethodDownloadFull);
        } else {
            ASSERT_TRUE(popup->IsOpen());
            // The same PopUp instance now shows the error, with one button because there is
            // nothing left to choose.
            EXPECT_EQ(popup->mode, PopUp::PopUpMode::SingleButton);
            EXPECT_EQ(popup->messageText->text, Localization::GetText("util_requestError"));
        }
    }
    // Declining leaves the switch off and asks the provider nothing.
    Build(true, 0);
    login.loggedIn = false;
    sync->SetSyncEnabled(true);
    PopUp::inst()->CancelPress();
    app.Advance(1.0);
    EXPECT_EQ(login.loginCalls, 0);
    EXPECT_FALSE(sync->IsSyncEnabled());
}

TEST_F(Sync, OnlyHttpsOrLoopbackAddressesAreAskedAndRedirectsDownAreRefused) {
    Build();
    sync->Configure("http://progress.example.com", 230);
    sync->SyncFullProgress();
    // Two frames are enough, since the address is refused without waiting for an answer from the
    // network.
    app.Frame(2);
    EXPECT_TRUE(app.Logs().Contains("address refused"));
    EXPECT_TRUE(app.Logs().Contains("[Sync] download_full failed: "));

    // The first half logged the same failure text; left in place, it would end the wait below at
    // once.
    app.Logs().Clear();
    server.SetAnswer([](const SyncDO&, const std::string&) {
        // The server itself is an allowed loopback address, but it points to plain http on another
        // host. The exchange has to fail instead of following.
        return SyncTestServer::Response{.status = 302, .headers = {{"Location", "http://progress.example.com/x"}}};
    });
    sync->Configure(server.BaseUrl(), 230);
    sync->SyncFullProgress();
    ASSERT_TRUE(app.RunUntilReal([&] { return app.Logs().Contains("[Sync] download_full failed: "); }, 10.0));
    // The slash becomes %2F and the question mark %3F, so an id cannot add a path or a parameter
    // of its own to the address.
    EXPECT_EQ(sync->RequestUrl("a/b?c"),
              server.BaseUrl() + "/services/progress/reg_progress.php?app=230&syncid=a%2Fb%3Fc&synctype=FB");
    ExpectNoSecretsLogged();
}

} // namespace
