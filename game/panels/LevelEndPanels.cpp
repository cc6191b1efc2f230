// LevelEndPanels: level play's calls passed on to the panels, and the panels built into the scene.
#include "game/panels/LevelEndPanels.h"

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/panels/FinishPanel.h"
#include "game/panels/GamePausePanel.h"
#include "game/panels/LevelRewardPopup.h"
#include "game/panels/LevelTimePopup.h"
#include "game/play/GameView.h"
#include "game/views/ViewManager.h"

// Forwards level play's requests to the finish, pause and time-out panels, and builds those panels
// into the scene. The requests use each singleton without a check, so BuildLevelEndPanels must
// have run first; the three queries accept a missing panel and answer false.
void LevelEndPanels::ShowFinish(LevelListItemInfo& level) { FinishPanel::inst()->ShowFinish(level); }

void LevelEndPanels::CloseFinish() { FinishPanel::inst()->Close(); }

bool LevelEndPanels::IsFinishOpen() const {
    const FinishPanel* panel = FinishPanel::inst();
    return panel && panel->isActive();
}

void LevelEndPanels::FinishToPack() { FinishPanel::inst()->Back(); }

void LevelEndPanels::ShowPause() { ViewManager::inst()->ShowPopup(GamePausePanel::inst()); }

// Goes through Back, so it acts as a resume without the click sound, and does nothing if the pause
// isn't open.
void LevelEndPanels::HidePause() { GamePausePanel::inst()->Back(); }

bool LevelEndPanels::IsPauseOpen() const {
    const GamePausePanel* panel = GamePausePanel::inst();
    // Turns false as soon as the pause begins to slide out, not when it has gone.
    return panel && panel->IsOpen();
}

void LevelEndPanels::ShowTimeOut() { LevelTimePopup::inst()->ShowPopup(); }

bool LevelEndPanels::IsTimeOutOpen() const {
    const LevelTimePopup* popup = LevelTimePopup::inst();
    return popup && popup->IsUp();
}

void BuildLevelEndPanels(engine::Scene& scene) {
    GameView* view = GameView::inst();
    // Null when the view or its "Screen" child is absent. Then neither overlay is built and the
    // hand-over below is skipped, but the two root popups are still made.
    engine::Node* screen = view ? view->GetNode().FindChild("Screen") : nullptr;
    if (screen) {
        // Over the board and the top bar: the blocker keeps both from the player's touches.
        BuildFinishPanel(*screen);
        BuildGamePausePanel(*screen);
    }
    BuildLevelRewardPopup(scene.Root());
    BuildLevelTimePopup(scene.Root());

    engine::Services& services = scene.Services();
    ILevelEndPanels* found = services.Find<ILevelEndPanels>();
    // Any other registered implementation fails the cast and is kept.
    if (screen && (!found || dynamic_cast<LevelEndPanelsStandIn*>(found))) {
        services.Set<ILevelEndPanels>(std::make_shared<LevelEndPanels>());
    }
}
