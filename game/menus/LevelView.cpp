// LevelView: a level button's picture follows the player's progress; a tap starts or resumes the level.
#include "game/menus/LevelView.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Palette.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/StartLevelPopup.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/LevelTitle.h"
#include "game/views/ObjectsPool.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {

// Builds pooled level buttons and drives one button from filling to tap. FillLevel derives the
// look from the player's progress and keeps the level pointer, which Refill, GetLevelNumber and
// OpenLevel work from, so a button does nothing useful before its first filling. OpenLevel asks
// the progress again at the tap, then resumes a saved game through ILevelStart or hands the level
// to StartLevelPopup. PlayUnlockAnimation leaves the locked or open pictures alone; a separate
// FillLevel changes those.
constexpr float kButtonSize = 210;
// Seconds until the burst node is hidden. The fade waits 0.6 and runs for the rest, 2.0 - 0.6 =
// 1.4, so both end together; keep this above 0.6 or the fade gets no time.
constexpr float kBurstTime = 2.0f;

Node& MakeLevelButton(Node& parent) {
    Node& node = parent.CreateChild("level");
    node.Rect().sizeDelta = {kButtonSize, kButtonSize};
    auto& view = node.AddComponent<LevelView>();
    view.background = &uikit::AddImage(node, "level_current", true);
    view.button = &node.AddComponent<engine::Button>();
    // A locked button shows the locked picture, not a faded one.
    view.button->disabledColor = {1, 1, 1, 1};
    // The handler holds the view by reference, so the subscription is bound to the view's own
    // lifetime.
    view.button->onClick.Subscribe(view.Lifetime(), [&view] { view.OpenLevel(); });

    Node& burst = node.CreateChild("chainBurst");
    Layout::Center(burst, {kButtonSize * 1.9f, kButtonSize * 1.9f});
    uikit::AddImage(burst, "glow_gold");
    burst.SetActive(false);
    view.chainBurst = &burst;

    Node& title = node.CreateChild("levelTitle");
    Layout::Stretch(title, 24, 40, 24, 30);
    engine::Text& text = uikit::AddText(title, "", 96, palette::kTextLight);
    text.wrap = false;
    uikit::Outlined(text, palette::kGoldOutline);
    text.outlineWidth = 4;
    uikit::Shadowed(text);
    view.levelTitle = &text;

    Node& lock = node.CreateChild("lock");
    Layout::Center(lock, {kButtonSize * 0.42f, kButtonSize * 0.42f}, {0, 6});
    uikit::AddImage(lock, "icon_lock").preserveAspect = true;
    view.lockIcon = &lock;

    Node& resume = node.CreateChild("resumeMark");
    Layout::Anchor(resume, AnchorPoint::TopRight, {70, 70}, {4, 4});
    uikit::AddImage(resume, "badge").preserveAspect = true;
    resume.SetActive(false);
    view.resumeMark = &resume;
    return node;
}

} // namespace

// The pool name is the key: when an entry with it is already there, the call changes nothing, so
// building the menu again adds no second pool.
void RegisterLevelButtonPool(ObjectsPool& pool) {
    for (const PoolInfo& info : pool.poolInfo) {
        if (info.poolName == LevelView::PoolName) return;
    }
    PoolInfo info;
    info.poolName = LevelView::PoolName;
    info.prefab = [](Node& parent) -> Node& { return MakeLevelButton(parent); };
    info.poolSize = 20; // one pack's worth; a bigger pack grows the pool
    pool.poolInfo.push_back(std::move(info));
}

void LevelView::Awake() {
    if (levelTitle) {
        if (ApplicationController* app = ApplicationController::inst()) levelTitle->font = app->ActualFont();
    }
}

std::string LevelView::GetLevelNumber() const {
    return levelInfo ? LevelTitle::ShownNumber(levelInfo->title) : std::string();
}

// Keeps the address of li, not a copy, so the level has to stay in place while the button shows
// it. lockedForAnimation holds a level that is already reachable in its locked look until the
// unlock plays; a second call with false opens it.
void LevelView::FillLevel(LevelListItemInfo& li, bool lockedForAnimation) {
    levelInfo = &li;
    GetNode().SetName(li.title);
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    available = !lockedForAnimation && progress && progress->IsLevelAvalible(li.title, li.pack);
    const bool completed = progress && progress->IsLevelCompleted(li.title);
    if (background) {
        // Locked wins over completed, so a completed level held for the animation still shows the
        // lock. Of the open ones, a completed level takes levelAvailableSprite and one still to be
        // done takes levelCurrentSprite.
        background->sprite = !available ? levelLockedSprite : completed ? levelAvailableSprite : levelCurrentSprite;
    }
    if (levelTitle) {
        levelTitle->GetNode().SetActive(available);
        levelTitle->text = GetLevelNumber();
        levelTitle->outlineColor = completed ? palette::kLilyOutline : palette::kGoldOutline;
    }
    if (lockIcon) lockIcon->SetActive(!available);
    if (resumeMark) resumeMark->SetActive(available && progress && progress->HasUncompletedGameForTitle(li.title));
    if (button) button->interactable = available;
}

// Reads the progress again for the same level; passing false also ends a hold for the animation.
void LevelView::Refill() {
    if (levelInfo) FillLevel(*levelInfo, false);
}

void LevelView::OpenLevel() {
    if (!levelInfo) return;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    BuildTypeSettings* settings = BuildTypeSettings::inst();
    const bool unlocked = settings && settings->LevelsUnlocked;
    // Asks the progress itself rather than the available flag, which dates from the last filling.
    if (!(progress && progress->IsLevelAvalible(levelInfo->title, levelInfo->pack)) && !unlocked) return;
    PlayUiSound(SoundType::ButtonClick);
    if (progress && progress->HasUncompletedGameForTitle(levelInfo->title)) {
        // An unfinished game goes on at once, with no energy charged.
        if (auto start = GetScene().Services().Find<ILevelStart>()) start->StartGame(*levelInfo);
        return;
    }
    StartLevelPopup::inst()->ShowPopup(*levelInfo);
}

void LevelView::PlayUnlockAnimation() {
    if (chainBurst) {
        chainBurst->SetActive(true);
        chainBurst->Rect().scale = {0.3f, 0.3f};
        engine::ui::ScaleTo(*chainBurst, 1.1f, 0.5f).SetEase(engine::Ease::OutBack);
        if (auto* image = chainBurst->GetComponent<engine::Image>()) {
            // The fade of an earlier burst left the alpha at 0, and a pooled button can play
            // again, so it is set back to full first.
            image->color.a = 1;
            engine::ui::Fade(*image, 0, kBurstTime - 0.6f).SetDelay(0.6f);
        }
    }
    GetNode().Rect().scale = {0.7f, 0.7f};
    engine::ui::ScaleTo(GetNode(), 1, 0.45f).SetEase(engine::Ease::OutBack);
    PlayUiSound(SoundType::ChainUnlock);
    engine::Tween::DelayedCall(Lifetime(), kBurstTime, [this] {
        if (chainBurst) chainBurst->SetActive(false);
    });
}
