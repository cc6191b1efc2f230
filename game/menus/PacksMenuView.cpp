// PacksMenuView: lays the pack items out down a scroll area and runs a pack's opening when one is due.
#include "game/menus/PacksMenuView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/ShellLinks.h"
#include "game/base/TextEqualer.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PackStyler.h"
#include "game/menus/PackView.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/PopUp.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

using engine::Node;

namespace {

// Builds the list of packs once, refreshes it on each showing and plays an opening that is due.
// The id of the pack to open lives in the preference store, so it reaches this menu from other
// screens, such as the purchase popup. RefreshContent drives the rest: it drops an id already
// played, fills the items, finds the active pack, scrolls to it, then either starts its glitter or
// runs the opening. Items are created by the first fill and reused afterwards, matched by pack id.
constexpr float kTopBarHeight = 200;
// Between the opening's wait and its 3 s of light.
constexpr float kUnlockDelay = 0.5f;

// Null when no store exists; reading then gives an empty id and writing does nothing.
engine::PreferenceStore* Store() {
    return engine::PreferenceStore::HasInstance() ? &engine::PreferenceStore::Instance() : nullptr;
}

} // namespace

std::string PacksMenuView::PackIdToOpenAnimate() const {
    engine::PreferenceStore* store = Store();
    return store ? store->GetString(PlayerPrefsUtils::PackToAnimate.key, "") : std::string();
}

// An empty id deletes the key, which reads back as empty, so "none" has a single stored form.
void PacksMenuView::SetPackIdToOpenAnimate(const std::string& packId) {
    engine::PreferenceStore* store = Store();
    if (!store) return;
    if (packId.empty()) {
        store->DeleteKey(PlayerPrefsUtils::PackToAnimate.key);
    } else {
        store->SetString(PlayerPrefsUtils::PackToAnimate.key, packId);
    }
}

// Share of a card's height left free above the first card and below the last: for 400 high cards,
// 120 on a pad and 200 elsewhere.
float PacksMenuView::StartOffsetCoeff() const {
    ApplicationController* app = ApplicationController::inst();
    return app && app->IsPad() ? 0.3f : 0.5f;
}

void PacksMenuView::Start() {
    if (topPanel && topPanel->HeaderText()) {
        if (ApplicationController* app = ApplicationController::inst())
            topPanel->HeaderText()->font = app->ActualFont();
        topPanel->HeaderText()->text = Localization::GetText("packs_packs");
    }
}

// Each showing refreshes, so an opening stored while the menu was hidden plays now.
void PacksMenuView::Show() {
    GetNode().SetActive(true);
    RefreshContent();
    AnalyticsController::inst()->RegisterScreenView("Packs");
}

void PacksMenuView::Hide() { GetNode().SetActive(false); }

bool PacksMenuView::isActive() const { return GetNode().ActiveSelf(); }

void PacksMenuView::Back() {
    if (auto first = GetScene().Services().Find<IFirstView>()) first->ShowMainMenu(false);
}

void PacksMenuView::ToMainMenu() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

// Compares ids, not addresses, and skips items not yet filled. Returns null when no item matches,
// which callers must check.
PackView* PacksMenuView::FindPackView(const std::string& packId) const {
    for (PackView* view : packViews) {
        if (view->packInfo && view->packInfo->packId == packId) return view;
    }
    return nullptr;
}

// Creates an item for each pack and appends to packViews without clearing it, so it must run on an
// empty list; FillPacksInfo sees to that. packViews keeps the catalogue's order, first pack at the
// top.
void PacksMenuView::FreshFillPacks() {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue || !contentHolder || !scrollRect) return;
    // Taken by reference because every view keeps a pointer to its element. The vector must not
    // reallocate while the items live.
    std::vector<PackInfo>& packs = catalogue->Packs();
    startOffset = packHeight * StartOffsetCoeff();
    const float viewHeight = scrollRect->GetNode().Size().y;
    startOffsetCorrection = (viewHeight - packHeight) * 0.5f - startOffset;
    packMargin = packHeight * PacksMarginCoeff;
    const float count = static_cast<float>(packs.size());
    // Three packs of 400 with an offset of 200 and a margin of 16 give 2 * 200 + 3 * 400 + 2 * 16
    // = 1632. The max keeps an empty catalogue from adding a negative gap.
    const float contentHeight = 2 * startOffset + count * packHeight + std::max(0.f, count - 1) * packMargin;
    contentHolder->Rect().sizeDelta.y = contentHeight;

    const std::string toAnimate = PackIdToOpenAnimate();
    // Items are anchored to the content's bottom edge, so y starts high and falls. In the example
    // above the centres are at 1232, 816 and 400, leaving 200 free under the last card.
    float y = contentHeight - startOffset - packHeight / 2;
    for (PackInfo& pack : packs) {
        PackView& view = BuildPackItem(*contentHolder, pack.packId, {packWidth, packHeight});
        // Second child: an item made later lies under the ones above it, so the light
        // of an opening pack spreads over its neighbours' cards.
        view.GetNode().SetSiblingIndex(1);
        view.GetNode().Rect().scale = {1, 1};
        view.GetNode().Rect().anchoredPosition = {0, y};
        // The pack due to open is drawn locked, so that its opening has something to reveal.
        view.FillPack(pack, pack.packId == toAnimate);
        packViews.push_back(&view);
        if (titlesTextEqualer && view.styler && view.styler->packName) {
            titlesTextEqualer->Texts.push_back(view.styler->packName);
        }
        y -= packHeight + packMargin;
    }
}

void PacksMenuView::FillPacksInfo() {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue) return;
    // An empty list means nothing has been built yet, for instance because the catalogue was
    // absent or had no packs; the next call tries again.
    if (packViews.empty()) {
        FreshFillPacks();
        // Equalised only after the loop has collected the titles, since the texts have to be
        // compared together.
        if (titlesTextEqualer) titlesTextEqualer->EqualTexts();
        return;
    }
    const std::string toAnimate = PackIdToOpenAnimate();
    for (PackInfo& pack : catalogue->Packs()) {
        if (PackView* view = FindPackView(pack.packId)) view->FillPack(pack, pack.packId == toAnimate);
    }
}

// The last unlocked pack in catalogue order wins: with the first, second and fourth open, it is
// the fourth. If none is open, the earlier choice stays.
void PacksMenuView::SetActivePackView() {
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue) return;
    for (PackInfo& pack : catalogue->Packs()) {
        if (catalogue->IsPackLocked(pack.packId)) continue;
        if (PackView* view = FindPackView(pack.packId)) activePackView = view;
    }
}

// Position 1 is the top of the list and 0 the bottom. Ends are set directly, which also shows the
// free space beyond the outer cards. packView must be one of packViews.
void PacksMenuView::ScrollToPack(PackView* packView) {
    if (!packView || !scrollRect || packViews.empty()) return;
    // Leftover momentum from a swipe would carry the list away from the position set below.
    scrollRect->StopMovement();
    if (packView == packViews.front()) {
        scrollRect->SetVerticalNormalizedPosition(1);
        return;
    }
    if (packView == packViews.back()) {
        scrollRect->SetVerticalNormalizedPosition(0);
        return;
    }
    // Any other pack is brought to the middle of the area, as far as the list allows.
    const auto index = static_cast<float>(std::find(packViews.begin(), packViews.end(), packView) - packViews.begin());
    const float hidden = scrollRect->HiddenLength();
    // Everything fits, so there is nothing to scroll, and the division below would have a zero
    // divisor.
    if (hidden <= 0) return;
    // Mirrors the layout in FreshFillPacks, measured from the top. With cards of 400, offset 200
    // and margin 16, index 4 gives 200 + 4 * 416 + 200 = 2064; in an area 1600 high the offset is
    // 1264, and with 2944 hidden the position is about 0.57.
    const float fromTop = startOffset + index * (packHeight + packMargin) + packHeight / 2;
    const float viewHeight = scrollRect->GetNode().Size().y;
    const float offset = std::clamp(fromTop - viewHeight / 2, 0.f, hidden);
    scrollRect->SetVerticalNormalizedPosition(1 - offset / hidden);
}

void PacksMenuView::RefreshContent() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    std::string toAnimate = PackIdToOpenAnimate();
    if (!toAnimate.empty() && progress && progress->IsPackUnlockAnimated(toAnimate)) {
        // Must come before FillPacksInfo, which reads the id from the store again and would draw
        // an already opened pack as locked.
        SetPackIdToOpenAnimate("");
        toAnimate.clear();
    }
    FillPacksInfo();
    SetActivePackView();
    ScrollToPack(activePackView);
    if (toAnimate.empty()) {
        if (activePackView) activePackView->AnimateActivePack();
        return;
    }
    // Reached only when an opening is due, so a plain refresh leaves the daily goal alone.
    if (auto goal = GetScene().Services().Find<IMenuDailyGoal>()) goal->ResetDailyGoal();
    PackView* view = FindPackView(toAnimate);
    if (!view || !view->packInfo) return;
    // A coin-priced pack not yet bought gets its offer instead of an opening. The id is dropped
    // here; a purchase stores it again and calls RefreshContent, which then goes on to the
    // opening.
    if (view->packInfo->IsPaidPack() && progress && !progress->IsPaidPackUnlocked(toAnimate)) {
        view->ShowPack();
        SetPackIdToOpenAnimate("");
        return;
    }
    ScrollToPack(view);
    // toAnimate is copied, as the local is gone when the call fires. The view pointer holds
    // because items are not removed from packViews.
    engine::Tween::DelayedCall(Lifetime(), kUnlockDelay, [this, view, toAnimate] {
        view->AnimateUnlock([this, toAnimate] {
            if (toAnimate == "pack2") ShowReviewRequest();
        });
        // Recorded as the light starts rather than when it ends, so leaving during the 3 s does
        // not make the opening play again.
        PlayerProgressManager::inst()->SetPackUnlockAnimated(toAnimate);
        AnalyticsController::inst()->RegisterPackUnlocked(toAnimate);
        SetPackIdToOpenAnimate("");
    });
}

void PacksMenuView::ShowReviewRequest() {
    ApplicationController* app = ApplicationController::inst();
    if (!app || app->IsGameRated()) return;
    PopUp* popup = PopUp::inst();
    // Returning before SetGameRated keeps the request available for another time when no popup
    // could be shown.
    if (!popup) return;
    popup->Popup(
        Localization::GetText("common_rate_msg"),
        [this] {
            if (auto sync = GetScene().Services().Find<IMenuSync>()) sync->BlockNextFullUpdate();
            ApplicationController::inst()->RateGameLogic({});
        },
        nullptr, Localization::GetText("common_rate_rate"));
    AnalyticsController::inst()->RegisterPopupView("GameRatePopup");
    // Whichever button is pressed, the request never comes again.
    app->SetGameRated();
}

PacksMenuView& BuildPacksMenuView(engine::Scene& scene) {
    Node& root = ViewLayer(scene).CreateChild("PacksMenuView");
    root.Rect().StretchToParent();
    auto& view = root.AddComponent<PacksMenuView>();
    Node& backdrop = root.CreateChild("backdrop");
    backdrop.Rect().StretchToParent();
    uikit::AddImage(backdrop, "bg_pond");

    Node& area = root.CreateChild("scrollRect");
    // The inset is 180, so the list runs 20 units under the top bar and leaves no seam.
    engine::Layout::Stretch(area, 0, 0, 0, kTopBarHeight - 20);
    // Fully transparent but able to take touches, so a drag that starts between cards still
    // reaches the scroll area.
    uikit::AddImage(area, "", true, {1, 1, 1, 0});
    area.AddComponent<engine::Mask>();
    auto& scroll = area.AddComponent<engine::ScrollRect>();
    view.scrollRect = &scroll;

    Node& content = area.CreateChild("contentHolder");
    // Stretched across the area and pinned to its top edge, so sizeDelta.y is the height itself
    // and the content grows downwards.
    content.Rect().anchorMin = {0, 1};
    content.Rect().anchorMax = {1, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().sizeDelta = {0, 0};
    // The first child stays first, so every pack item goes in as the second child.
    content.CreateChild("top");
    scroll.SetContent(&content);
    view.contentHolder = &content;

    view.titlesTextEqualer = &root.AddComponent<TextEqualer>();

    TopPanelOptions bar;
    bar.coins = true;
    bar.energy = true;
    bar.onBack = [&view] { view.Back(); };
    // Built after the scroll area so that the bar lies over the list's upper edge.
    view.topPanel = &BuildTopPanel(root, bar);
    root.SetActive(false);
    return view;
}
