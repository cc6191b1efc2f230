// DailyGoalPopup: the crown's flight into its place, the flash and shake, the third crown's prize, and the popup's nodes.
#include "game/economy/DailyGoalPopup.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/config/ServerConfig.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/DailyGoalLinks.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/services/AnalyticsController.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/ScreenLock.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kPanel{940, 1340};
// Shared by the places and the flying crown, so at scale 1 the flying crown covers its place
// exactly.
constexpr float kCrownSize = 170;
// The three places on the pack's picture, left to right: a little arc, tilted outward.
constexpr Vec2 kSlotPlace[3] = {{-222, 2}, {0, 34}, {222, 2}};
constexpr float kSlotAngle[3] = {14, 0, -14};
constexpr engine::Color kGoldText = engine::Color::Rgb(0xFFD65A);
constexpr engine::Color kGoldOutline = engine::Color::Rgb(0x6E3F0A);

// Without a configuration this takes the same struct default that DailyGoal pays by, so the number
// shown matches the coins given.
int ThreeCrownsReward() {
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config().DailyGoal.ThreeCrownsReward : ServerConfig::DailyGoalDo{}.ThreeCrownsReward;
}

} // namespace

// If the popup goes away in mid-animation, the delayed steps that would release the screen can no
// longer be relied on, so the lock is given back here.
void DailyGoalPopup::OnDestroy() {
    if (animating_) Unblock();
    Singleton<DailyGoalPopup>::OnDestroy();
}

// The popup keeps only a level title and looks the pack up each time. Null when there is no
// catalogue, the title is unknown or the level has no pack; callers must handle that.
const PackInfo* DailyGoalPopup::Pack() const {
    LevelSerialization* catalogue = LevelSerialization::inst();
    const LevelListItemInfo* level = catalogue ? catalogue->FindLevelListItemInfoByTitle(LevelTitle) : nullptr;
    return level ? level->pack : nullptr;
}

// The new crown's place: the pack's crowns less one. A popup opened without a crown
// recorded (a level the catalogue lacks) still shows the first place.
int DailyGoalPopup::CrownIndex() const {
    const PackInfo* pack = Pack();
    const DailyGoal* goal = DailyGoal::inst();
    const int crowns = pack && goal ? goal->GetCrownsForPack(pack->packId) : 1;
    // The crown has to be recorded before the popup opens. Three crowns give index 2, the right
    // place; a count of 0 is raised to 1 and gives index 0 rather than -1.
    return std::clamp(crowns, 1, DailyGoal::MaxCrownsForPack) - 1;
}

// The callback is kept until Back hands it to the disappearing animation. Showing again before
// that replaces it, and the earlier one is not called.
void DailyGoalPopup::ShowPopup(std::function<void()> callback) {
    onClose = std::move(callback);
    ViewManager::inst()->ShowPopup(this);
}

// Hands the two stages to Appear: SetUp to fill the popup and CrownArrival to start the flight.
// open_ must be set before that, since CrownArrival does nothing on a popup that is not open.
void DailyGoalPopup::Show() {
    if (!background || !tint || !body) return;
    open_ = true;
    PopupBaseUtils::Appear(
        GetNode(), *background, *tint, *body, [this] { SetUp(); }, [this] { CrownArrival(); });
    // The scene is searched first, so inst() is asked only where a controller is present.
    if (!GetNode().GetScene().FindAll<AnalyticsController>().empty()) {
        AnalyticsController::inst()->RegisterCrownReceived(LevelTitle);
    }
}

bool DailyGoalPopup::isActive() const { return GetNode().ActiveSelf(); }

// The same popup is shown again and again, so everything a former showing may have changed is put
// back here: texts, fonts, picture, opacities, crowns and flashes.
void DailyGoalPopup::SetUp() {
    if (ApplicationController* app = ApplicationController::inst()) {
        const std::string& font = app->ActualFont();
        for (engine::Text* text : {headerText, messageText, okText}) {
            if (text) text->font = font;
        }
    }
    // The finish panel under it already says "Well done!": the heading names the prize.
    if (headerText) headerText->text = Localization::GetText("daily_header");
    if (messageText) messageText->text = Localization::GetText("daily_message");
    if (okText) okText->text = Localization::GetText("util_ok");
    if (coinsText) coinsText->text = std::to_string(ThreeCrownsReward());

    const PackInfo* pack = Pack();
    if (!pack) engine::Log::Warning("[DailyGoalPopup] No pack for level \"" + LevelTitle + "\"; showing a bare crown");
    auto* picture = GetNode().GetScene().Services().Find<IPackPicture>();
    if (pack && picture && styler) picture->SetStyle(*styler, *pack, false);
    // Prize leaves the pack faded out and the prize visible, so both must be turned round before
    // the next crown.
    if (packCanvas) packCanvas->alpha = 1;
    if (prizeCanvas) prizeCanvas->alpha = 0;
    const int k = CrownIndex();
    for (int j = 0; j < 3; ++j) {
        // Only the crowns earned earlier are shown; the new one stays hidden until it lands. With
        // k = 1, crown 0 is visible while 1 and 2 are not.
        if (crowns[j]) crowns[j]->GetNode().SetActive(j < k);
        if (flashes[j]) flashes[j]->GetNode().SetActive(false);
    }
    ResetAnimCrown();
}

// Puts the flying crown back to its start: the middle of the row, upright, at rest scale and
// invisible. It is hidden through its alpha and stays active.
void DailyGoalPopup::ResetAnimCrown() {
    if (!animCrown) return;
    Node& node = animCrown->GetNode();
    // Tweens still running on the node would overwrite the values set below, so they are ended
    // first.
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->Kill(&node);
    node.Rect().scale = {AnimCrownRestScale, AnimCrownRestScale};
    node.Rect().anchoredPosition = {0, 0};
    node.Rect().angle = 0;
    animCrown->color.a = 0;
}

void DailyGoalPopup::CrownArrival() {
    const int k = CrownIndex();
    // Closed while it slid in: nothing flies, and nothing holds the screen.
    if (!open_ || !animCrown || !crowns[k]) return;
    // From here until Unblock the flag holds back Back() and the lock holds back touches. Each
    // path through the animation must end in Unblock, or the popup could not be closed.
    animating_ = true;
    if (ScreenLock* lock = ScreenLock::Instance()) lock->Activate();
    Node& flying = animCrown->GetNode();
    // The crown fills its place, so its own position says nothing. The place, its parent, carries
    // the offset and tilt to fly to.
    const Node& place = *crowns[k]->GetNode().Parent();
    engine::ui::ScaleTo(flying, 1.0f, animTime).SetEase(engine::Ease::InQuad);
    engine::ui::MoveTo(flying, place.Rect().anchoredPosition, animTime).SetEase(engine::Ease::InQuad);
    engine::ui::RotateTo(flying, place.Rect().angle, animTime).SetEase(engine::Ease::InQuad);
    // The crown is fully visible after the first fifth of the flight, so with an animTime of 1 it
    // takes 0.2 seconds.
    engine::ui::Fade(*animCrown, 1.0f, 0.2f * animTime);
    // k goes along with the call, so the crown lands where it was sent even if the pack's count
    // changes during the flight.
    engine::Tween::DelayedCall(Lifetime(), animTime, [this, k] { CrownLanded(k); });
}

void DailyGoalPopup::CrownLanded(int k) {
    PlayUiSound(SoundType::Success);
    if (body) {
        // A little thump: the card gives way and springs back.
        const Vec2 former = body->Rect().scale;
        // A card at scale 1 drops to 0.95 at once and is tweened back. The former scale is
        // remembered instead of assuming 1.
        body->Rect().scale = {former.x * 0.95f, former.y * 0.95f};
        engine::ui::ScaleTo(*body, former, shakeTime);
    }
    crowns[k]->GetNode().SetActive(true);
    if (engine::Image* flash = flashes[k]) {
        flash->GetNode().SetActive(true);
        flash->color.a = 1;
        // The flash fades to 0.35 and not to nothing, so a glow stays around the new crown until
        // SetUp hides it at the next showing.
        engine::ui::Fade(*flash, 0.35f, 2 * shakeTime).SetEase(engine::Ease::OutQuad);
    }
    // The fixed crown is already visible in its place, so the flying one can vanish without a gap.
    ResetAnimCrown();
    // The first and second crown end here and free the screen at once. The third keeps it locked
    // until the prize has faded in.
    if (k != DailyGoal::MaxCrownsForPack - 1) {
        Unblock();
        return;
    }
    // Waits as long as the flash takes to fade, so the pack does not disappear under it.
    engine::Tween::DelayedCall(Lifetime(), 2 * shakeTime, [this] { Prize(); });
}

void DailyGoalPopup::Prize() {
    // The coins are already in the store (DailyGoal paid them with the crown); this is
    // the showing of them.
    engine::Tween::Value(Lifetime(), 1.0f, 0.0f, 0.5f, [this](float a) {
        if (packCanvas) packCanvas->alpha = a;
    }).OnComplete([this] {
        engine::Tween::Value(Lifetime(), 0.0f, 1.0f, 0.5f, [this](float a) {
            if (prizeCanvas) prizeCanvas->alpha = a;
        }).OnComplete([this] { Unblock(); });
    });
}

// The counterpart of the two steps in CrownArrival: the flag and the lock are released together.
void DailyGoalPopup::Unblock() {
    animating_ = false;
    if (ScreenLock* lock = ScreenLock::Instance()) lock->Deactivate();
}

void DailyGoalPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void DailyGoalPopup::Back() {
    // The back key is input too: it waits for the crown and the prize like a touch does.
    if (!open_ || animating_) return;
    // Cleared before anything else happens, so a second press during the disappearing animation
    // returns above and the callback cannot run twice.
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // Taken out of the member first, so a callback that opens this popup again can set a new
    // onClose without losing it. A moved-from std::function is not certain to be empty, hence the
    // explicit null.
    std::function<void()> callback = std::move(onClose);
    onClose = nullptr;
    if (!background || !tint) return;
    // The callback runs when Disappear reports its end, not at the press of the button.
    PopupBaseUtils::Disappear(GetNode(), *background, *tint, [callback = std::move(callback)] {
        if (callback) callback();
    });
}

// ---- the nodes

DailyGoalPopup& BuildDailyGoalPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "DailyGoalPopup", kPanel);
    auto& popup = frame.root->AddComponent<DailyGoalPopup>();
    Node& body = *frame.body;

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {720, 130}, {0, -64});
    // The texts set while building are only a first filling; SetUp fetches them again at each
    // showing, so a changed language or font is picked up.
    popup.headerText = &uikit::AddPopupTitle(header, Localization::GetText("daily_header"));

    // The pack's picture with its three crown places; the flying crown is their sibling,
    // so it flies in the places' own coordinates.
    Node& pack = body.CreateChild("packCanvas");
    Layout::Anchor(pack, AnchorPoint::Center, {760, 640}, {0, 190});
    popup.packCanvas = &pack.AddComponent<engine::CanvasGroup>();
    Node& picture = pack.CreateChild("packPicture");
    // The picture spans 40 to 440 from the bottom of the 640 high canvas, and the crown row takes
    // the top 240, from 400 up. The places therefore overlap its upper edge by 40.
    Layout::Anchor(picture, AnchorPoint::Bottom, {400, 400}, {0, 40});
    popup.styler = &picture;

    Node& row = pack.CreateChild("crownRow");
    Layout::Anchor(row, AnchorPoint::Top, {760, 240}, {0, 0});
    for (int j = 0; j < 3; ++j) {
        Node& place = row.CreateChild("crownPlace " + std::to_string(j));
        Layout::Center(place, {kCrownSize, kCrownSize}, kSlotPlace[j]);
        place.Rect().angle = kSlotAngle[j];
        uikit::AddImage(place, "crown_slot").preserveAspect = true;
        Node& flash = place.CreateChild("flash " + std::to_string(j));
        // 170 * 2.1 = 357, so the flash stands out well beyond the crown on all sides.
        Layout::Center(flash, {kCrownSize * 2.1f, kCrownSize * 2.1f});
        popup.flashes[j] = &uikit::AddImage(flash, "crown_flash");
        flash.SetActive(false);
        Node& crown = place.CreateChild("crown " + std::to_string(j));
        crown.Rect().StretchToParent();
        popup.crowns[j] = &uikit::AddImage(crown, "crown");
        popup.crowns[j]->preserveAspect = true;
        crown.SetActive(false);
    }
    Node& flying = row.CreateChild("animCrown");
    Layout::Center(flying, {kCrownSize, kCrownSize});
    popup.animCrown = &uikit::AddImage(flying, "crown");
    popup.animCrown->preserveAspect = true;

    // The third crown's prize, where the pack was.
    Node& prize = body.CreateChild("prizeCanvas");
    // Same size and offset as the pack's canvas, so one fades into the other on the same spot.
    Layout::Anchor(prize, AnchorPoint::Center, {760, 640}, {0, 190});
    popup.prizeCanvas = &prize.AddComponent<engine::CanvasGroup>();
    popup.prizeCanvas->alpha = 0;
    Node& glow = prize.CreateChild("prizeGlow");
    Layout::Center(glow, {620, 620}, {0, 40});
    uikit::AddImage(glow, "glow_gold");
    Node& coin = prize.CreateChild("prizeCoin");
    Layout::Center(coin, {300, 300}, {0, 80});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    Node& amount = prize.CreateChild("coinsText");
    Layout::Center(amount, {520, 150}, {0, -160});
    popup.coinsText = &uikit::AddText(amount, std::to_string(ThreeCrownsReward()), 110, kGoldText);
    uikit::Outlined(*popup.coinsText, kGoldOutline);
    popup.coinsText->wrap = false;

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Bottom, {800, 210}, {0, 266});
    popup.messageText = &uikit::AddText(message, Localization::GetText("daily_message"), 56, palette::kTextDark);
    popup.messageText->lineSpacing = 1.05f;

    // The button calls Back directly, so it too is ignored while the crown flies. The last
    // argument receives the label, which SetUp needs for its text and font.
    uikit::AddLabelButton(
        body, "okButton", Localization::GetText("util_ok"), uikit::ButtonStyle::Primary, {460, 150}, {0, 96},
        [&popup] { popup.Back(); }, &popup.okText);

    // Show refuses to run without these three parts.
    popup.background = frame.background;
    popup.tint = frame.tint;
    popup.body = frame.body;
    // Needs animCrown to be set; it gives the crown its rest scale and hides it before the first
    // showing.
    popup.ResetAnimCrown();
    // Found while still active: the single-instance lookup searches active nodes only.
    DailyGoalPopup::inst();
    frame.root->SetActive(false);
    return popup;
}

// This gives a real crown: the pack's count goes up in the store, and reaching the third pays its
// coins. Once the pack has three, the count stays and the popup shows the third crown and its
// prize again.
void OpenDailyGoalPopupForDeveloper(engine::Scene& /*scene*/) {
    DailyGoalPopup* popup = DailyGoalPopup::inst();
    DailyGoal* goal = DailyGoal::inst();
    LevelSerialization* catalogue = LevelSerialization::inst();
    PackInfo* pack = catalogue ? catalogue->FirstPack() : nullptr;
    if (!popup || !goal || !pack || pack->levels.empty()) {
        engine::Log::Warning("[DailyGoalPopup] No pack to show a crown for");
        return;
    }
    goal->IncreaseCrownsForPack(pack->packId);
    // Takes the fifth level, or the last one in a shorter pack: with two levels, index 1. The
    // check for an empty pack above keeps size() - 1 from wrapping round. The title serves to find
    // the pack and is what analytics receives.
    popup->LevelTitle = pack->levels[std::min<std::size_t>(4, pack->levels.size() - 1)].title;
    // After the first view has been put up, as the finish panel would open it.
    engine::Tween::DelayedCall(popup->Lifetime(), 0.1f, [popup] { popup->ShowPopup({}); });
}
