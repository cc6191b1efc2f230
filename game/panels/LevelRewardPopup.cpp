// LevelRewardPopup: paying the level's reward, its slide in and out, and the popup's nodes.
#include "game/panels/LevelRewardPopup.h"

#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/economy/EnergyController.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

// "+30": built by appending, which g++ 12 does not misread as an overlapping copy.
std::string Signed(int amount) {
    std::string text = "+";
    // A negative amount would read "+-5"; the coin caller passes only values above zero.
    text += std::to_string(amount);
    return text;
}

} // namespace

namespace {
constexpr Vec2 kPanel{940, 1180};
constexpr engine::Color kGoldText = engine::Color::Rgb(0xFFD65A);
constexpr engine::Color kGoldOutline = engine::Color::Rgb(0x6E3F0A);
constexpr engine::Color kEnergyOutline = engine::Color::Rgb(0x0E5A66);
} // namespace

// The heading gets its font here but not its words, which depend on the prize and are set in
// ShowPopup.
void LevelRewardPopup::SetTexts() {
    if (ApplicationController* app = ApplicationController::inst()) {
        const std::string& font = app->ActualFont();
        for (engine::Text* text : {headerText, messageText, okText}) {
            if (text) text->font = font;
        }
    }
    if (messageText) messageText->text = Localization::GetText("common_levelReward");
    if (okText) okText->text = Localization::GetText("util_ok");
}

// Pays the reward without showing anything; ShowPopup only displays it. There is no check here for
// a reward already paid, so the caller must decide that before calling.
void LevelRewardPopup::Give(LevelListItemInfo& level) {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    const int coins = level.ActualCoinsReward();
    // A level pays coins or energy, not both: a coin reward of 30 takes the second branch, and 0
    // falls to energy. ShowPopup repeats this test and must stay in step, or it would show a prize
    // other than the one paid.
    if (coins <= 0) {
        if (EnergyController* controller = EnergyController::inst())
            controller->IncreaseEnergy(level.ActualEnergyReward());
    } else if (progress) {
        progress->SetCoins(progress->Coins() + coins);
    }
    // Recorded under the level's title whichever prize was chosen.
    if (progress) progress->SetLevelRewardGot(level.title);
}

void LevelRewardPopup::ShowPopup(LevelListItemInfo& level, std::function<void()> callback) {
    // Replaces a callback still stored from an earlier call, without running it.
    onClose = std::move(callback);
    SetTexts();
    const int coins = level.ActualCoinsReward();
    const bool energy = coins <= 0;
    // The finish panel under it already says "Well done!": the heading names the prize.
    if (headerText)
        headerText->text = Localization::GetText(energy ? "common_levelReward_energy" : "common_levelReward_coins");
    if (coinsBlock) coinsBlock->SetActive(!energy);
    if (energyBlock) energyBlock->SetActive(energy);
    if (energy) {
        if (energyText) energyText->text = Signed(level.ActualEnergyReward());
        // Remembers which block's group Show is to fade in once the popup has arrived.
        prizeCanvas = energyCanvas;
    } else {
        if (coinsText) coinsText->text = Signed(coins);
        prizeCanvas = coinsCanvas;
    }
    // Hidden before the popup is shown, so the prize isn't visible during the slide and can fade
    // in afterwards.
    if (prizeCanvas) prizeCanvas->alpha = 0;
    ViewManager::inst()->ShowPopup(this);
    // The controller is asked for only if the scene holds one. For a level titled "1-12" the
    // reported name ends in ".1-12".
    if (!GetScene().FindAll<AnalyticsController>().empty()) {
        AnalyticsController::inst()->RegisterPopupView(std::string(AnalyticsVocabulary::PopupLevelReward) + "." +
                                                       level.title);
    }
}

void LevelRewardPopup::Show() {
    if (!background || !tint || !body) return;
    open_ = true;
    PopupBaseUtils::Appear(GetNode(), *background, *tint, *body, {}, [this, life = Lifetime()] {
        // The lifetime must be tested first, because reading prizeCanvas goes through this, which
        // may be gone by then.
        if (life.expired() || !prizeCanvas) return;
        // The tween keeps this pointer, not the field, so a later ShowPopup that picks the other
        // prize can't redirect a fade already running.
        engine::CanvasGroup* group = prizeCanvas;
        engine::Tween::Value(life, 0.0f, 1.0f, PrizeFadeTime, [group](float a) { group->alpha = a; });
    });
}

bool LevelRewardPopup::isActive() const { return GetNode().ActiveSelf(); }

// Back with a click sound; its own guard keeps the sound from playing on a popup that is already
// closing.
void LevelRewardPopup::Close() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void LevelRewardPopup::Back() {
    if (!open_) return;
    // Cleared before the slide, so a repeated close during it can't run the callback twice.
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // Without the frame nodes there is no slide to wait for, so the callback runs at once and
    // whoever waits on it can go on.
    if (!background || !tint) {
        AfterClose();
        return;
    }
    PopupBaseUtils::Disappear(GetNode(), *background, *tint, [this, life = Lifetime()] {
        if (!life.expired()) AfterClose();
    });
}

void LevelRewardPopup::AfterClose() {
    // The callback is moved out and the field emptied before the call, because it may open this
    // popup again and store a new one, which clearing afterwards would erase.
    std::function<void()> callback = std::move(onClose);
    onClose = nullptr;
    if (callback) callback();
}

// ---- the nodes

namespace {

// The prize on its glow: the icon, and the amount under it.
Node& PrizeBlock(Node& body, const std::string& name, const std::string& icon, engine::Color outline,
                 engine::CanvasGroup*& canvas, engine::Text*& amount) {
    Node& block = body.CreateChild(name);
    Layout::Anchor(block, AnchorPoint::Center, {700, 560}, {0, 20});
    // The group sits on the block itself, so one alpha value fades rays, glow, icon and amount
    // together.
    canvas = &block.AddComponent<engine::CanvasGroup>();
    Node& rays = block.CreateChild("rays");
    Layout::Center(rays, {640, 640}, {0, 60});
    uikit::AddImage(rays, "shine_rays", false, {1, 1, 1, 0.5f});
    Node& glow = block.CreateChild("glow");
    Layout::Center(glow, {560, 560}, {0, 60});
    uikit::AddImage(glow, "glow_gold");
    Node& image = block.CreateChild("icon");
    Layout::Center(image, {280, 280}, {0, 80});
    uikit::AddImage(image, icon).preserveAspect = true;
    // The name also picks the text node's name: anything other than "coinsBlock" gets
    // "energyText".
    Node& text = block.CreateChild(name == "coinsBlock" ? "coinsText" : "energyText");
    // The icon's lower edge is at 80 - 140 = -60 and the amount's upper edge at -170 + 75 = -95,
    // which leaves 35 between them.
    Layout::Center(text, {520, 150}, {0, -170});
    amount = &uikit::AddText(text, "", 120, kGoldText);
    amount->wrap = false;
    uikit::Outlined(*amount, outline);
    return block;
}

} // namespace

// Builds the popup in its coin form, with the coin heading and the energy block hidden; ShowPopup
// sets heading, amount and blocks anew at each opening.
LevelRewardPopup& BuildLevelRewardPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "LevelRewardPopup", kPanel);
    auto& popup = frame.root->AddComponent<LevelRewardPopup>();
    Node& body = *frame.body;

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {720, 130}, {0, -64});
    popup.headerText = &uikit::AddPopupTitle(header, Localization::GetText("common_levelReward_coins"));

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Top, {800, 150}, {0, -200});
    popup.messageText = &uikit::AddText(message, Localization::GetText("common_levelReward"), 54, palette::kTextDark);
    popup.messageText->lineSpacing = 1.05f;

    // The canvas and text fields are passed by reference and filled in by PrizeBlock.
    popup.coinsBlock = &PrizeBlock(body, "coinsBlock", "icon_coin", kGoldOutline, popup.coinsCanvas, popup.coinsText);
    popup.energyBlock =
        &PrizeBlock(body, "energyBlock", "icon_energy", kEnergyOutline, popup.energyCanvas, popup.energyText);
    // Both blocks occupy the same place in the body, so only one may be active at a time.
    popup.energyBlock->SetActive(false);

    uikit::AddLabelButton(
        body, "okButton", Localization::GetText("util_ok"), uikit::ButtonStyle::Primary, {460, 150}, {0, 96},
        [&popup] { popup.Back(); }, &popup.okText);

    // Show returns early until these three are set, and Back needs the first two for its slide.
    popup.background = frame.background;
    popup.tint = frame.tint;
    popup.body = frame.body;
    LevelRewardPopup::inst();
    frame.root->SetActive(false);
    return popup;
}
