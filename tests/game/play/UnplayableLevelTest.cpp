// A level that cannot start: no energy is taken, the player is told, and no play or clock begins.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/economy/EnergyController.h"
#include "game/menus/StartLevelPopup.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"
#include "tests/game/play/PlayTestScene.h"

namespace playtest {
namespace {

// Tries to start a level whose file is missing, cut short or without a board, and checks that the
// failure leaves no trace of play. BreakLevelFile moves the resource root to a folder of links in
// which just that level differs, so everything else still loads. One test comes from the start
// popup, where energy and view must stay as they were; the other breaks the file under a running
// level and resets it, which must end in the pack menu. The destructor gives the resource root
// back.
class UnplayableLevel : public PlayTest {
protected:
    ~UnplayableLevel() override { engine::Resources::SetRoot({}); }

    // From now on the resources are the shipped ones but for the file of one level: it
    // holds `text`, or it is not there at all.
    void BreakLevelFile(const std::string& fileName, const char* text) {
        namespace fs = std::filesystem;
        // This is the root in force, so a second call mirrors the first mirror. Calls for the same
        // level replace each other; calls for different levels add up.
        const fs::path shipped = engine::Resources::Root();
        // Each call needs a new folder, because a link cannot be created where one already exists.
        const fs::path root = dir / ("resources-" + std::to_string(++patches_));
        fs::create_directories(root / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped)) {
            // Levels has to be a real folder here: through a link to it, the broken file would be
            // written into the shipped resources.
            if (entry.path().filename() == "Levels") continue;
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "Levels")) {
            // Leaving this level out makes it missing when `text` is null. It also keeps the write
            // below from following a link into the shipped file.
            if (entry.path().stem() == fileName) continue;
            fs::create_symlink(entry.path(), root / "Levels" / entry.path().filename());
        }
        if (text) engine::testing::WriteFile(root / "Levels" / (fileName + ".json"), text);
        engine::Resources::SetRoot(root);
    }
    int Energy() { return EnergyController::inst()->EnergyCount(); }
    bool Told() {
        PopUp* popup = PopUp::inst();
        // The text is compared too, so another popup that happens to be open does not count as
        // having told the player.
        return popup && popup->IsOpen() && popup->messageText->text == Localization::GetText("util_levelUnreadable");
    }

    engine::testing::TempDir dir;
    int patches_ = 0;
};

struct Broken {
    const char* what;
    const char* text; // null: the file is missing
    // Part of an expected error line. The first two cases share the general message; the one
    // without a board must name its own cause.
    const char* logged;
};
// The restart test takes its text from index 2, so keep that entry in place.
const Broken kBroken[] = {
    {"missing", nullptr, "cannot be started"},
    {"not JSON", "{\"side\": 3, \"startCellsInfo\": [", "cannot be started"},
    {"no board", "{\"startCellsInfo\": [], \"solutionCellsInfo\": []}", "board side of 0"},
};

TEST_F(UnplayableLevel, TheStartPopupTakesNoEnergyAndThePlayerIsToldOnTheMenu) {
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.what);
        engine::testing::LogCapture logs;
        BreakLevelFile(Level("1-7").fileName, c.text);
        const int energy = Energy();
        // With too little energy the start would be refused for that reason, and the unchanged
        // count would prove nothing.
        ASSERT_GE(energy, Level("1-7").ActualEnergy());
        ViewManager* views = ViewManager::inst();
        const IView* before = views->CurrentView;

        StartLevelPopup& start = *StartLevelPopup::inst();
        start.ShowPopup(Level("1-7"));
        app.Advance(0.5);
        start.StartLevel();
        app.Advance(1);
        EXPECT_EQ(Energy(), energy) << "nothing is charged for a level that cannot start";
        EXPECT_TRUE(Told());
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Level 1-7 cannot be started"));
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, c.logged));
        EXPECT_EQ(views->CurrentView, before) << "the player stays where they were";
        EXPECT_FALSE(view->isActive());
        EXPECT_FALSE(view->GameInProgress) << "no clock";
        EXPECT_EQ(view->currentLevel, nullptr) << "no play began";
        // Closed before the next round, or Told() could be satisfied by the popup of this one.
        PopUp::inst()->CloseOK();
        app.Advance(0.5);
    }

    // A level that can start is charged as ever.
    engine::Resources::SetRoot({});
    const int energy = Energy();
    StartLevelPopup& start = *StartLevelPopup::inst();
    start.ShowPopup(Level("1-7"));
    app.Advance(0.5);
    start.StartLevel();
    app.Advance(1);
    EXPECT_EQ(Energy(), energy - Level("1-7").ActualEnergy());
    EXPECT_TRUE(view->GameInProgress);
}

TEST_F(UnplayableLevel, ARestartIntoAFileThatBrokeLeavesForTheMenuWithNoClockRunning) {
    Timed("1-7", 60);
    Start("1-7");
    ASSERT_TRUE(view->GameInProgress);
    // Broken only once the level runs, so the failure meets a live clock and a current game that
    // have to be cleared.
    BreakLevelFile(Level("1-7").fileName, kBroken[2].text);
    view->ResetLevel();
    app.Advance(0.5);
    EXPECT_FALSE(view->GameInProgress);
    EXPECT_FALSE(view->CurrentGame().has_value()) << "nothing to save on a pause";
    EXPECT_EQ(menus.opened, std::vector<std::string>{"pack1"}) << "back to the level's pack";
    EXPECT_TRUE(Told());
}

} // namespace
} // namespace playtest
