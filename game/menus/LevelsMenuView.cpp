// LevelsMenuView: fills the pack's grid of level buttons from the pool and serves the requests of level play.
#include "game/menus/LevelsMenuView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildTypeSettings.h"
#include "game/menus/LevelView.h"
#include "game/menus/PacksMenuView.h"
#include "game/menus/StartLevelPopup.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ObjectsPool.h"
#include "game/views/ScreenLock.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

using engine::Layout;
using engine::Node;

namespace {

// Shows one pack as a grid of pooled level buttons and serves two one-shot requests,
// LevelInfoAnimation and LevelInfoStartPopup. RefreshContent is where opening, showing and
// completing a pack meet: it sets the header, refills the grid, then plays the unlock and after it
// the start popup, each behind a short delay. The requests must be set before the filling that
// should serve them. filling_ lets a delayed unlock tell whether the grid it was meant for is
// still the latest.
constexpr float kTopBarHeight = 200;
constexpr float kUnlockDelay = 0.5f;
constexpr float kStartPopupDelay = 0.4f;

const Layout::Grid kGrid{{230, 230}, {18, 22}, 4, 60, true};
// Of the room left round the grid, the share above it.
constexpr float kGridAboveMiddle = 0.3f;

} // namespace

void LevelsMenuView::Start() {
    SetScale();
    BuildTypeSettings* settings = BuildTypeSettings::inst();
    if (finishBtnCont) finishBtnCont->SetActive(settings && settings->TestButtonEnabled);
}

void LevelsMenuView::SetScale() {
    ApplicationController* app = ApplicationController::inst();
    if (!app || !contentHolder) return;
    const float ratio = app->ContentRatio();
    // Wider screens get a smaller grid: a ratio of 0.75 gives 0.8, 0.66 gives 0.9 and 0.56 gives
    // the full size.
    const float factor = ratio >= 0.7f ? 0.8f : ratio >= 0.65f ? 0.9f : 1.0f;
    contentHolder->Rect().scale = {factor, factor};
}

void LevelsMenuView::OpenPack(PackInfo& packInfo) {
    // Packs are compared by id. A new pack is filled here, before the view is shown, so the old
    // pack's buttons don't appear first; the same pack is left to the refresh in Show.
    if (!currentPack || currentPack->packId != packInfo.packId) {
        currentPack = &packInfo;
        RefreshContent();
    }
    ViewManager::inst()->ShowView(this, false);
}

void LevelsMenuView::InitByPack(PackInfo& pack) {
    currentPack = &pack;
    RefreshContent();
}

void LevelsMenuView::Show() {
    if (!currentPack) {
        // With no pack chosen there is nothing to fill, so the packs menu is shown instead and
        // this node is not activated.
        ViewManager::inst()->ShowViewInternal(PacksMenuView::inst());
        return;
    }
    GetNode().SetActive(true);
    RefreshContent();
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterScreenView("Levels." + currentPack->packId);
    }
}

void LevelsMenuView::Hide() { GetNode().SetActive(false); }

bool LevelsMenuView::isActive() const { return GetNode().ActiveSelf(); }

void LevelsMenuView::Back() { ViewManager::inst()->ShowView(PacksMenuView::inst(), false); }

void LevelsMenuView::ToPacks() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void LevelsMenuView::SetupHeader() {
    if (!topPanel || !topPanel->HeaderText() || !currentPack) return;
    if (ApplicationController* app = ApplicationController::inst()) topPanel->HeaderText()->font = app->ActualFont();
    topPanel->HeaderText()->text = currentPack->title;
}

void LevelsMenuView::ClearList() {
    ObjectsPool* pool = ObjectsPool::inst();
    for (LevelView* view : levelViews) {
        if (pool) pool->ReturnObjectToPool(view->GetNode());
    }
    levelViews.clear();
}

void LevelsMenuView::FillLevelsInfo() {
    ++filling_;
    // The scale first: the first filling of a pack comes before the view's Start, and the
    // grid's place is worked out in the scaled room, so every visit puts it in one place.
    SetScale();
    // Old buttons go back before new ones are taken, so the pool can hand the same ones out again
    // instead of growing.
    ClearList();
    ObjectsPool* pool = ObjectsPool::inst();
    if (!pool || !currentPack || !contentHolder) return;
    // The loop must go by reference: the buttons keep the address of the pack's own level, and
    // both the animation check below and FindLevelView compare addresses, so a copy would never
    // match.
    for (LevelListItemInfo& level : currentPack->levels) {
        Node* node = pool->GetObjectFromPool(LevelView::PoolName, {0, 0}, 0);
        if (!node) continue;
        LevelView* view = node->GetComponent<LevelView>();
        if (!view) continue;
        node->SetActive(true);
        node->SetParent(*contentHolder);
        view->FillLevel(level, &level == LevelInfoAnimation);
        levelViews.push_back(view);
    }
    // The grid a little above the middle of the room under the bar, so that a tall screen
    // has no empty bottom third; never closer to the bar than the grid's own padding.
    Layout::Grid grid = kGrid;
    grid.paddingTop = 0;
    // A first pass without top padding, made to learn the height of the rows; the second pass
    // below sets the final places.
    const float rows = Layout::ArrangeGrid(*contentHolder, grid);
    const float scale = contentHolder->Rect().scale.y > 0 ? contentHolder->Rect().scale.y : 1.0f;
    // The height in the content's own units: 1600 at a scale of 0.8 holds 2000 units of grid.
    const float room = contentHolder->Size().y / scale;
    // With 2000 units of room and rows of 900, the padding is 1100 * 0.3 = 330. Rows taller than
    // the room make the product negative, and the grid's own padding stands.
    grid.paddingTop = std::max(kGrid.paddingTop, (room - rows) * kGridAboveMiddle);
    Layout::ArrangeGrid(*contentHolder, grid);
}

// Matches by address, and gives null for a level outside the grid now shown.
LevelView* LevelsMenuView::FindLevelView(const LevelListItemInfo& level) const {
    for (LevelView* view : levelViews) {
        if (view->levelInfo == &level) return view;
    }
    return nullptr;
}

void LevelsMenuView::RefreshContent() {
    if (!currentPack) return;
    SetupHeader();
    FillLevelsInfo();
    if (!LevelInfoAnimation) {
        ShowLevelStartPopup();
        return;
    }
    // When the level is not in this grid, both requests stay set and wait for a later filling that
    // has its button.
    if (!FindLevelView(*LevelInfoAnimation)) return;
    if (ScreenLock* lock = ScreenLock::Instance()) lock->Activate();
    // Opening a pack fills the list twice (the opening, then the view's Show after the
    // fade): only the unlock of the latest filling plays, on the button that shows the
    // level then.
    const int filling = filling_;
    LevelListItemInfo* level = LevelInfoAnimation;
    engine::Tween::DelayedCall(Lifetime(), kUnlockDelay, [this, filling, level] {
        if (filling != filling_) return;
        if (ScreenLock* lock = ScreenLock::Instance()) lock->Deactivate();
        if (LevelView* view = FindLevelView(*level)) {
            view->PlayUnlockAnimation();
            // Comes with the start of the burst, so the lock gives way to the open picture under
            // the glow.
            view->FillLevel(*level, false);
        }
        // Cleared only once the unlock has played: until then each refill needs the request to
        // keep the button locked.
        LevelInfoAnimation = nullptr;
        ShowLevelStartPopup();
    });
}

void LevelsMenuView::ShowLevelStartPopup() {
    ScreenLock* lock = ScreenLock::Instance();
    if (lock) lock->Activate();
    if (!LevelInfoStartPopup) {
        if (lock) lock->Deactivate();
        return;
    }
    engine::Tween::DelayedCall(Lifetime(), kStartPopupDelay, [this] {
        if (ScreenLock* screenLock = ScreenLock::Instance()) screenLock->Deactivate();
        // The request is taken and cleared before the popup opens. Two fillings in a row can leave
        // two of these calls waiting; the first opens the popup and the second finds null and
        // opens nothing.
        LevelListItemInfo* level = LevelInfoStartPopup;
        LevelInfoStartPopup = nullptr;
        if (level) {
            StartLevelPopup::inst()->ShowPopup(*level);
        }
    });
}

void LevelsMenuView::CompletePack() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress || !currentPack) return;
    for (LevelListItemInfo& level : currentPack->levels) progress->SaveLevelCompleted(level.title);
    progress->RefreshAvailableLevels(currentPack);
    // The refill follows the saves because the buttons read their look from the progress.
    RefreshContent();
    PacksMenuView::inst()->SetPackIdToOpenAnimate(currentPack->nextPack);
}

LevelsMenuView& BuildLevelsMenuView(engine::Scene& scene) {
    Node& root = ViewLayer(scene).CreateChild("LevelsMenuView");
    root.Rect().StretchToParent();
    auto& view = root.AddComponent<LevelsMenuView>();
    Node& backdrop = root.CreateChild("backdrop");
    backdrop.Rect().StretchToParent();
    uikit::AddImage(backdrop, "bg_pond");

    // Under the top bar, scaled about its top edge.
    Node& content = root.CreateChild("contentHolder");
    content.Rect().pivot = {0.5f, 1};
    Layout::Stretch(content, 0, 0, 0, kTopBarHeight);
    view.contentHolder = &content;

    Node& finish = root.CreateChild("finishBtnCont");
    Layout::BandBottom(finish, 200, 40);
    uikit::AddLabelButton(finish, "completePack", "Complete pack", uikit::ButtonStyle::Secondary, {520, 140}, {0, 20},
                          [&view] { view.CompletePack(); });
    view.finishBtnCont = &finish;

    TopPanelOptions bar;
    bar.coins = true;
    bar.energy = true;
    bar.onBack = [&view] { view.Back(); };
    view.topPanel = &BuildTopPanel(root, bar);

    // The object pool has to exist before this menu is built, as the buttons are registered in it
    // here.
    RegisterLevelButtonPool(*ObjectsPool::inst());
    root.SetActive(false);
    return view;
}
