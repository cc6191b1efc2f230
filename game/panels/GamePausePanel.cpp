// GamePausePanel: the three ways out of a pause, the slide in and out, and the panel's nodes.
#include "game/panels/GamePausePanel.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsController.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/menus/LevelsMenuView.h"
#include "game/play/GameView.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {
// Drives the pause over level play, from slide-in to the one way out that the player picks. Show
// opens it, and every exit goes through Leave, which closes it at once but holds the follow-up
// action until the slide out has ended. Restart and the level list pass their own action, while
// going on and the back key share Close. BuildGamePausePanel creates the nodes and must fill the
// panel's pointers before Show can open it.
constexpr Vec2 kPanel{900, 900};
} // namespace

// The open flag drops before the slide starts, so a second press or a back key during it finds the
// panel closed and does nothing.
bool GamePausePanel::Leave(std::function<void()> after) {
    if (!open_) return false;
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    if (background && tint) {
        // The action waits for the end of the slide. The lifetime token is tested first, so a
        // panel destroyed meanwhile does not run it.
        PopupBaseUtils::Disappear(GetNode(), *background, *tint, [life = Lifetime(), after = std::move(after)] {
            if (!life.expired() && after) after();
        });
    } else if (after) {
        after();
    }
    return true;
}

// The guard comes before the sound, so a repeated press during the slide out stays silent as well.
void GamePausePanel::ResetLevel() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    Leave([] { GameView::inst()->ResetLevel(); });
}

void GamePausePanel::GoToLevelListView() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    Leave([] {
        GameView* view = GameView::inst();
        LevelsMenuView* levels = LevelsMenuView::inst();
        // The pack is looked up after the slide, not at the press. If any link is missing, the
        // pause still closes but no pack is opened.
        if (view && view->currentLevel && view->currentLevel->pack && levels)
            levels->OpenPack(*view->currentLevel->pack);
    });
}

void GamePausePanel::ContinuePlay() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    // Cleared at the press, before the slide out, not in the action that follows it.
    GameView::inst()->highlightPaused = false;
    Close();
}

void GamePausePanel::Close() {
    // The banner returns only when play resumes; the restart and level list exits call Leave
    // directly and don't ask for it.
    Leave([] { AdsController::inst()->ShowBannerAd(); });
}

void GamePausePanel::Show() {
    // With any of the three nodes missing, open_ stays false, so every exit remains a no-op too.
    if (!background || !tint || !body) return;
    open_ = true;
    if (ApplicationController* app = ApplicationController::inst(); app && headerText)
        headerText->font = app->ActualFont();
    // Font and text are read again at each opening, so they follow a change made since the panel
    // was built.
    if (headerText) headerText->text = Localization::GetText("game_pause");
    PopupBaseUtils::Appear(GetNode(), *background, *tint, *body);
}

// Reads the node, not open_: Leave clears the flag before the slide out, so this and IsOpen can
// differ while it runs.
bool GamePausePanel::isActive() const { return GetNode().ActiveSelf(); }

void GamePausePanel::Back() { Close(); }

// ---- the nodes

GamePausePanel& BuildGamePausePanel(Node& screen) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(screen, "GamePausePanel", kPanel);
    auto& panel = frame.root->AddComponent<GamePausePanel>();
    Node& body = *frame.body;

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {640, 140}, {0, -70});
    panel.headerText = &uikit::AddText(header, Localization::GetText("game_pause"), 100, palette::kTextDark);
    panel.headerText->wrap = false;

    // Pip waits on the page while the game rests.
    Node& frog = body.CreateChild("frog");
    Layout::Anchor(frog, AnchorPoint::Center, {300, 300}, {0, 90});
    uikit::AddImage(frog, "frog").preserveAspect = true;

    uikit::GlyphButton(body, "restartButton", uikit::ButtonStyle::Secondary, "glyph_restart", {200, 180}, {-300, 100},
                       [&panel] { panel.ResetLevel(); });
    uikit::GlyphButton(body, "levelsButton", uikit::ButtonStyle::Secondary, "glyph_levels", {200, 180}, {-80, 100},
                       [&panel] { panel.GoToLevelListView(); });
    // Taking each offset as a button's middle, the row spans -400 to -200, -180 to 20 and 40 to
    // 380, which leaves gaps of 20. Widening one means moving its neighbours.
    uikit::GlyphButton(body, "continueButton", uikit::ButtonStyle::Primary, "glyph_play", {340, 180}, {210, 100},
                       [&panel] { panel.ContinuePlay(); });

    panel.background = frame.background;
    panel.tint = frame.tint;
    panel.body = frame.body;
    GamePausePanel::inst();
    frame.root->SetActive(false);
    return panel;
}
