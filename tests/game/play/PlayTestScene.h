// PlayTestScene: the game's scene on a phone canvas with recording fakes for the parts level play hands over to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/config/ServerConfig.h"
#include "game/play/GameView.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "tests/game/GameSceneFixture.h"

namespace playtest {

// Runs level play in the full game scene on a phone canvas while the ads, end panels, menus, daily
// goal, sync and tutorials are answered by recorders. The fixture's constructor hands the fakes
// over, builds the scene, waits for the configuration and then picks up the view, progress and
// catalogue that tests drive play through. What play hands over ends up in the fakes' counters,
// flags and lists, which a test reads and may also reset. A requested video stays pending until
// the test answers it, so the moment and the outcome of an ad are the test's choice.
struct FakeAds : IPlayAds {
    int banners = 0;
    std::vector<std::string> cached;
    std::function<void(bool, bool)> pendingVideo;
    void ShowBannerAd() override { ++banners; }
    void HideBannerAd() override {}
    void StopBannerAd() override {}
    void CacheFSAd(const std::string& title) override { cached.push_back(title); }
    void ShowVideoAd(std::function<void(bool, bool)> answer) override { pendingVideo = std::move(answer); }
    void Answer(bool loaded, bool success) {
        auto answer = std::move(pendingVideo);
        // A moved-from std::function has an unspecified state, so it is emptied by hand. This
        // comes before the call: a callback that asks for another video stores a new request, and
        // clearing afterwards would lose it.
        pendingVideo = nullptr;
        // ASSERT_TRUE returns from this helper only, so the calling test runs on after the
        // failure.
        ASSERT_TRUE(answer) << "no video was asked for";
        answer(loaded, success);
    }
};

// ShowTimeOut sets timeOutOpen and no method here clears it, so a test that runs out of time more
// than once resets the flag itself. The counters show a panel opened twice, which a flag would
// hide.
struct FakePanels : ILevelEndPanels {
    int finishes = 0;
    bool finishOpen = false, pauseOpen = false, timeOutOpen = false;
    int timeOuts = 0;
    void ShowFinish(LevelListItemInfo&) override {
        ++finishes;
        finishOpen = true;
    }
    void CloseFinish() override { finishOpen = false; }
    bool IsFinishOpen() const override { return finishOpen; }
    void FinishToPack() override { finishOpen = false; }
    void ShowPause() override { pauseOpen = true; }
    void HidePause() override { pauseOpen = false; }
    bool IsPauseOpen() const override { return pauseOpen; }
    void ShowTimeOut() override {
        ++timeOuts;
        timeOutOpen = true;
    }
    bool IsTimeOutOpen() const override { return timeOutOpen; }
};

struct FakeMenus : IPlayMenus {
    std::vector<std::string> opened; // pack ids
    int packMenus = 0;
    std::vector<std::string> paidPopups;
    // The level last handed over, not owned. Null means either no call yet or a call with null.
    LevelListItemInfo* startPopup = nullptr;
    LevelListItemInfo* animation = nullptr;
    std::string packToAnimate;
    void OpenPack(PackInfo& pack) override { opened.push_back(pack.packId); }
    void ShowPacksMenu() override { ++packMenus; }
    void ShowPaidPackPopup(PackInfo& pack) override { paidPopups.push_back(pack.packId); }
    void SetLevelInfoStartPopup(LevelListItemInfo* level) override { startPopup = level; }
    void SetLevelInfoAnimation(LevelListItemInfo* level) override { animation = level; }
    void SetPackIdToOpenAnimate(const std::string& packId) override { packToAnimate = packId; }
};

struct FakeGoal : IPlayDailyGoal {
    std::vector<std::string> passed;
    void PassLevel(LevelListItemInfo& level) override { passed.push_back(level.title); }
};

struct FakeSync : IPlaySync {
    std::vector<std::string> completed;
    int hintSends = 0;
    void SendLevelCompleted(const std::string& title) override { completed.push_back(title); }
    void SendHints() override { ++hintSends; }
};

struct FakeTutorials : IPlayTutorials {
    std::vector<std::string> asked;
    bool active = false;
    void CheckAndShow(const std::string& title) override { asked.push_back(title); }
    bool IsActive() const override { return active; }
};

class PlayTest : public gametest::GameSceneTest {
protected:
    // The fakes are members and so already exist when this body runs. They are registered before
    // BuildScene, and the three instances are read last, once the scene stands and its
    // configuration is there.
    explicit PlayTest(engine::testing::HeadlessApp::Options options = {}) : GameSceneTest(options) {
        PhoneCanvas();
        Borrow<IPlayAds>(ads);
        Borrow<ILevelEndPanels>(panels);
        Borrow<IPlayMenus>(menus);
        Borrow<IPlayDailyGoal>(goal);
        Borrow<IPlaySync>(sync);
        Borrow<IPlayTutorials>(tutorials);
        ConsentGiven();
        BuildScene();
        WaitForConfig();
        view = GameView::inst();
        progress = PlayerProgressManager::inst();
        catalogue = LevelSerialization::inst();
    }

    // The configuration times `title` at `seconds`.
    void Timed(const std::string& title, int seconds) {
        // Works on a copy and replaces the whole LevelTime table, so a second call drops the title
        // timed by the first, while all other settings keep their values.
        server_config::ServerConfigDO config = ServerConfig::inst()->Config();
        config.Common.LevelTime = {{title, seconds}};
        ServerConfig::inst()->SetConfig(config);
    }
    GameBoard& Board() { return *view->board; }
    // The piece is dereferenced unchecked: `place` must be a cell that holds one.
    BoardHex& Piece(int place) { return *Board().GetBoardCell(place).boardHex; }
    engine::Vec2 At(int place) {
        return engine::testing::PointerDriver::CentreOf(Board().GetBoardCell(place).GetNode());
    }
    // The first place in board order whose tile is free to take a hint.
    int FreeTile() {
        for (size_t i = 0; i < Board().cellsList.size(); ++i) {
            const BoardHex* hex = Board().cellsList[i]->boardHex;
            if (hex && hex->cellInfo && hex->cellInfo->hexInfo && !hex->cellInfo->hexInfo->fixed &&
                !hex->InHintFlight()) {
                return static_cast<int>(i);
            }
        }
        // Nothing free: -1 is no valid place, so test for it before calling Piece or At.
        return -1;
    }
    int Stored(const std::string& key) { return app.Prefs().GetInt(key); }
    // Until the pieces of a hint have landed and a turn back has ended with its check.
    void WaitForLanding() {
        // With no hint in flight this condition holds from the start; the fixed 0.3 after it is
        // what covers a turn back, which the count does not include.
        app.RunUntil([&] { return Board().hintFlights == 0; }, 3);
        app.Advance(0.3);
    }

    FakeAds ads;
    FakePanels panels;
    FakeMenus menus;
    FakeGoal goal;
    FakeSync sync;
    FakeTutorials tutorials;
    GameView* view = nullptr;
    PlayerProgressManager* progress = nullptr;
    LevelSerialization* catalogue = nullptr;
};

} // namespace playtest
