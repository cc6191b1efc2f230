// RewardsPopup: filling and animating the calendar, the claim and the start over, and the function that builds its nodes.
#include "game/economy/RewardsPopup.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/TimeFormatter.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/RewardIcon.h"
#include "game/economy/RewardsController.h"
#include "game/services/AnalyticsVocabulary.h"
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

// Opens, fills and animates the calendar panel, and passes a claim or a start over to
// RewardsController, which holds the day and the missed flag. ShowPopup fills the panel through
// SetRewardState and then hands it to ViewManager; Show sets open_ and starts the line animation,
// and Back clears open_ and sees to onClose. The action button claims or starts over depending on
// MissedDays at the moment of filling, so the panel has to be refilled when that changes.
// BuildRewardsPopup creates the nodes and sets the pointers these methods work on.
constexpr Vec2 kPanel{1000, 1480};
constexpr float kLineTime = 0.5f;
constexpr float kResetTime = 0.3f;
constexpr float kPrizeTime = 1.0f;
constexpr float kShakeTime = 0.3f;
constexpr float kDayStep = 0.25f; // the line's share between two neighbouring days

// Gives null when there is no current scene; the caller tests the result before using it.
template <typename I>
I* Link() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<I>() : nullptr;
}

} // namespace

void RewardsPopup::ShowPopup(std::function<void()> callback) {
    RewardsController* calendar = RewardsController::inst();
    if (!calendar || !calendar->DailyRewardEnabled()) {
        if (callback) callback();
        return;
    }
    // A second call while the calendar is open leaves the first caller's onClose in place; the new
    // callback is neither kept nor run.
    if (open_) return;
    onClose = std::move(callback);
    // Filled before ViewManager gets the popup, so it does not come up with the button text, prize
    // or handler of an earlier opening.
    SetRewardState();
    ViewManager::inst()->ShowPopup(this);
    if (IEconomyReport* report = Link<IEconomyReport>())
        report->RegisterPopupView(AnalyticsVocabulary::PopupDailyReward);
}

void RewardsPopup::SetRewardState() {
    RewardsController* calendar = RewardsController::inst();
    if (!calendar) return;
    const int day = calendar->RewardDay();
    // A new state makes the button usable again: after a start over this is what lets the player
    // claim day 1.
    acted_ = false;
    // Marks the days before the offered one; for day 3 these are indexes 0 and 1. Day 3 itself is
    // left to RewardAnimation.
    for (int i = 0; i < day - 1; ++i) {
        if (rewards[static_cast<std::size_t>(i)]) rewards[static_cast<std::size_t>(i)]->SetReceived();
    }
    // The popup is reused, so the previous handler has to go first; otherwise one press would run
    // two handlers.
    if (button) button->onClick.Clear();
    const bool missed = calendar->MissedDays > 0;
    if (buttonText) buttonText->text = Localization::GetText(missed ? "rewards_reset" : "rewards_claim");
    if (button) {
        // The handler holds its own copy of missed, so the action keeps matching the label set
        // above even if MissedDays changes later.
        button->onClick.Subscribe([this, missed] {
            PlayUiSound(SoundType::ButtonClick);
            if (missed) {
                ResetRewards();
            } else {
                GetReward();
            }
        });
    }
    SetRewardImage();
    // Ends the line at the day before the offered one, which leaves RewardAnimation one step to
    // draw: for day 3 it starts at (3 - 2) * 0.25 = 0.25 and runs to 0.5.
    if (day > 1 && fillImage) fillImage->SetFillAmount(static_cast<float>(day - 2) * kDayStep);
}

void RewardsPopup::SetRewardImage() {
    RewardsController* calendar = RewardsController::inst();
    if (!calendar) return;
    const int day = calendar->RewardDay();
    if (prizeCanvas) prizeCanvas->alpha = 0;
    if (prizeImage) prizeImage->sprite = rewardSprites[static_cast<std::size_t>(day - 1)];
    const std::int32_t amount = RewardsController::GiftAmount(day);
    if (prizeAmounText) {
        // The amount for unlimited energy is a time in seconds, so it is shown as a duration;
        // coins and energy are shown as plain numbers.
        prizeAmounText->text = RewardsController::GiftOfDay(day) == RewardsController::GiftType::UnlimitedEnergy
                                   ? TimeFormatter::GetShortFormattedTime(amount)
                                   : std::to_string(amount);
    }
}

void RewardsPopup::Block(bool on) {
    ScreenLock* lock = ScreenLock::Instance();
    if (!lock) return;
    if (on) {
        lock->Activate();
    } else {
        lock->Deactivate();
    }
}

// Takes the screen lock and gives it back on each path: at once after a missed day or without a
// line image, otherwise when the line has finished filling. A missed day gets neither the line
// movement nor the prize.
void RewardsPopup::RewardAnimation() {
    RewardsController* calendar = RewardsController::inst();
    if (!calendar) return;
    const std::size_t i = static_cast<std::size_t>(calendar->RewardDay() - 1);
    Block(true);
    if (calendar->MissedDays > 0) {
        if (rewards[i]) rewards[i]->AnimateMissed([this] { AnimateShake(); });
        Block(false);
        return;
    }
    if (!fillImage) {
        Block(false);
        return;
    }
    // A quarter of the line per index: day 5 gives 4 * 0.25 = 1, the full line. The callback
    // copies i, so the stamp goes to the day the line ran to.
    engine::ui::FillTo(*fillImage, static_cast<float>(i) * kDayStep, kLineTime).OnComplete([this, i] {
        if (rewards[i]) rewards[i]->AnimateReceived([this] { AnimateShake(); });
        AnimatePrizeImage();
        Block(false);
    });
}

void RewardsPopup::AnimatePrizeImage() {
    if (prizeCanvas) {
        prizeCanvas->alpha = 0;
        engine::ui::Fade(*prizeCanvas, 1.f, kPrizeTime);
    }
}

void RewardsPopup::AnimateShake() {
    if (!body) return;
    Node& node = *body;
    // Read before the node is shrunk, so the tween ends where it began: from 1 down to 0.95 and
    // back to 1 in 0.3 seconds.
    const Vec2 scale = node.Rect().scale;
    node.Rect().scale = scale * 0.95f;
    engine::ui::ScaleTo(node, scale, kShakeTime);
}

// Runs the line back to empty and only then restarts the calendar. acted_ stops a second press
// during that run, and open_ stops one that comes once the popup has begun to close.
void RewardsPopup::ResetRewards() {
    if (acted_ || !open_) return;
    acted_ = true;
    Block(true);
    auto restart = [this] {
        for (RewardIcon* icon : rewards) {
            if (icon) icon->SetOriginal();
        }
        // Has to come before the two calls below: both read RewardDay and MissedDays, and with the
        // old values the panel would offer the start over again.
        RewardsController::inst()->ResetToFirstDay();
        SetRewardState();
        RewardAnimation();
        Block(false);
    };
    if (fillImage) {
        engine::ui::FillTo(*fillImage, 0.f, kResetTime).OnComplete(restart);
    } else {
        restart();
    }
}

void RewardsPopup::GetReward() {
    if (acted_ || !open_) return;
    acted_ = true;
    // The result is not looked at: when the controller refuses because today's gift was already
    // given, the popup closes just the same.
    RewardsController::inst()->GiveTodaysGift();
    Back(); // the button has played the click
}

void RewardsPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void RewardsPopup::Show() {
    open_ = true;
    // Without a background, tint or body the popup still counts as open, but RewardAnimation is
    // not started.
    if (background && tint && body) {
        PopupBaseUtils::Appear(GetNode(), *background, *tint, *body, {}, [this] { RewardAnimation(); });
    }
}

bool RewardsPopup::isActive() const { return GetNode().ActiveSelf(); }

void RewardsPopup::Back() {
    if (!open_) return;
    // Cleared first, so a second Back, or a press on the action button while the panel is
    // disappearing, finds the popup closed and does nothing.
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // Taken out of the member before it runs: the callback may open the calendar again, and the
    // onClose stored by that call must not be wiped. The explicit null is needed because a
    // moved-from function has an unspecified value.
    std::function<void()> after = std::move(onClose);
    onClose = nullptr;
    if (!background || !tint) {
        if (after) after();
        return;
    }
    PopupBaseUtils::Disappear(GetNode(), *background, *tint, [after = std::move(after)] {
        if (after) after();
    });
}

// ---- the nodes

namespace {

using palette::kTextDark;
using palette::kTextMuted;

// In day order, index 0 for day 1. The same names go to the day icons and, through rewardSprites,
// to the prize picture.
constexpr const char* kGiftSprites[5] = {"gift_coins", "icon_energy", "gift_coins", "gift_coins", "energy_unlimited"};

} // namespace

RewardsPopup& BuildRewardsPopup(Node& parent) {
    // The close icon has played the click already.
    const uikit::PopupFrame frame =
        uikit::BuildPopupFrame(parent, "RewardsPopup", kPanel, [] { RewardsPopup::inst()->Back(); });
    Node& root = *frame.root;
    Node& body = *frame.body;
    auto& popup = root.AddComponent<RewardsPopup>();

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {640, 120}, {0, -50}); // clear of the close button
    engine::Text& headerText = uikit::AddPopupTitle(header, Localization::GetText("rewards_header"));

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Top, {820, 140}, {0, -175});
    engine::Text& messageText = uikit::AddText(message, Localization::GetText("rewards_message"), 50, kTextMuted);

    // The five days on the line that joins them.
    const float dayWidth = 156, gap = 30, rowTop = -350, dayHeight = 196;
    // 5 * 156 + 4 * 30 = 900, which leaves 50 on either side of the 1000 wide panel.
    const float rowWidth = 5 * dayWidth + 4 * gap;
    Node& lineBack = body.CreateChild("lineBack");
    // 900 - 156 = 744 wide, from the middle of day 1 to the middle of day 5. Neighbouring days are
    // 186 apart, a quarter of that length, so kDayStep has to change along with the number of
    // days.
    Layout::Anchor(lineBack, AnchorPoint::Top, {rowWidth - dayWidth, 40}, {0, rowTop - dayHeight / 2 + 20});
    uikit::AddImage(lineBack, "reward_line_back");
    Node& line = lineBack.CreateChild("fillImage");
    Layout::Stretch(line, 3, 3, 3, 3);
    engine::Image& fill = uikit::AddImage(line, "reward_line");
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.SetFillAmount(0);

    for (int d = 0; d < 5; ++d) {
        RewardIcon& icon = BuildRewardIcon(body, d + 1, kGiftSprites[d]);
        // Centres the row on the panel: day 1 lands at -372, day 3 at 0 and day 5 at 372.
        const float x = -rowWidth / 2 + dayWidth / 2 + static_cast<float>(d) * (dayWidth + gap);
        Layout::Anchor(icon.GetNode(), AnchorPoint::Top, {dayWidth, dayHeight}, {x, rowTop});
        popup.rewards[static_cast<std::size_t>(d)] = &icon;
        popup.rewardSprites[static_cast<std::size_t>(d)] = kGiftSprites[d];
    }

    Node& days = body.CreateChild("daysText");
    Layout::Anchor(days, AnchorPoint::Top, {rowWidth, 80}, {0, rowTop - dayHeight - 24}); // as wide as the days
    engine::Text& daysText = uikit::AddText(days, Localization::GetText("rewards_days"), 46, kTextMuted);
    daysText.wrap = false;

    // Today's prize, faded in once its day is stamped.
    Node& prize = body.CreateChild("prizeCanvas");
    Layout::Anchor(prize, AnchorPoint::Top, {520, 470}, {0, -700});
    auto& prizeGroup = prize.AddComponent<engine::CanvasGroup>();
    prizeGroup.alpha = 0;
    Node& glow = prize.CreateChild("glow");
    Layout::Anchor(glow, AnchorPoint::Top, {440, 440}, {0, 40});
    uikit::AddImage(glow, "glow_gold");
    Node& prizePicture = prize.CreateChild("prizeImage");
    Layout::Anchor(prizePicture, AnchorPoint::Top, {280, 280}, {0, -40});
    // Only a starting sprite; SetRewardImage puts in the offered day's picture at each opening.
    engine::Image& prizeImage = uikit::AddImage(prizePicture, kGiftSprites[0]);
    prizeImage.preserveAspect = true;
    Node& amount = prize.CreateChild("prizeAmounText");
    Layout::Anchor(amount, AnchorPoint::Bottom, {480, 120}, {0, 20});
    engine::Text& amountText = uikit::AddText(amount, "", 96, engine::Color::Rgb(0xFFD65A));
    amountText.wrap = false;
    uikit::Outlined(amountText, engine::Color::Rgb(0x6E3F0A));

    engine::Text* label = nullptr;
    // Its action (with the click) is set with each state the calendar offers.
    engine::Button& action =
        uikit::AddLabelButton(body, "button", "", uikit::ButtonStyle::Primary, {540, 160}, {0, 90}, {}, &label);

    popup.background = frame.background;
    popup.tint = frame.tint;
    popup.body = &body;
    popup.headerText = &headerText;
    popup.messageText = &messageText;
    popup.daysText = &daysText;
    popup.prizeAmounText = &amountText;
    popup.buttonText = label;
    popup.button = &action;
    popup.prizeImage = &prizeImage;
    popup.fillImage = &fill;
    popup.prizeCanvas = &prizeGroup;
    RewardsPopup::inst();
    root.SetActive(false);
    return popup;
}
