// RewardIcon: the three looks of a calendar day, the stamp animation, and the function that builds a day's nodes.
#include "game/economy/RewardIcon.h"

#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/base/Palette.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {
// Shared by the fade and the drop, so the stamp is fully opaque just as it lands.
constexpr float kStampTime = 0.5f;
} // namespace

// Each part is tested for null, so a day built without some of its signs still works.
void RewardIcon::SetOriginal() {
    look_ = Look::Plain;
    if (numberSign) numberSign->SetActive(true);
    if (receivedSign) receivedSign->GetNode().SetActive(false);
    if (missedSign) missedSign->GetNode().SetActive(false);
    if (signBack) signBack->SetActive(false);
}

// Puts the day straight into its final received look, without sound or animation, for a gift that
// is already taken.
void RewardIcon::SetReceived() {
    look_ = Look::Received;
    if (numberSign) numberSign->SetActive(false);
    if (missedSign) missedSign->GetNode().SetActive(false);
    if (signBack) signBack->SetActive(true);
    if (receivedSign) {
        Node& node = receivedSign->GetNode();
        // Stopped before the final scale is set; a drop still running would go on changing it
        // afterwards.
        engine::TweenManager::Current()->Kill(&node);
        node.Rect().scale = {1, 1};
        receivedSign->color = {1, 1, 1, 1};
        node.SetActive(true);
    }
}

// Drops from six times the size, starting half visible. Without a received sign nothing happens at
// all, so onLanded is not called either; a caller must not depend on it in that case.
void RewardIcon::AnimateReceived(std::function<void()> onLanded) {
    if (receivedSign) Stamp(*receivedSign, missedSign, 6.f, 0.5f, true, std::move(onLanded));
}

// Drops from three times the size, starting invisible. As with the received stamp, a missing sign
// means that onLanded is not called.
void RewardIcon::AnimateMissed(std::function<void()> onLanded) {
    if (missedSign) Stamp(*missedSign, receivedSign, 3.f, 0.f, false, std::move(onLanded));
}

// The look changes at once, so CurrentLook() gives the result while the stamp is still falling.
// The sound and onLanded wait for the landing.
void RewardIcon::Stamp(engine::Image& stamp, engine::Image* other, float startScale, float startAlpha, bool received,
                       std::function<void()> onLanded) {
    look_ = received ? Look::Received : Look::Missed;
    if (numberSign) numberSign->SetActive(false);
    if (other) other->GetNode().SetActive(false);
    if (signBack) signBack->SetActive(true);
    Node& node = stamp.GetNode();
    // An earlier drop is ended before the starting scale is set, so two animations do not pull at
    // the same node.
    engine::TweenManager::Current()->Kill(&node);
    node.Rect().scale = {startScale, startScale};
    stamp.color = {1, 1, 1, startAlpha};
    node.SetActive(true);
    engine::ui::Fade(stamp, 1.f, kStampTime);
    // InQuad makes the stamp speed up as it falls: halfway through the time it has covered a
    // quarter of the way, so from 6 it is at 6 - 5 * 0.25 = 4.75.
    engine::ui::ScaleTo(node, 1.f, kStampTime)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([received, onLanded = std::move(onLanded)] {
            PlayUiSound(received ? SoundType::Success : SoundType::Fail);
            if (onLanded) onLanded();
        });
}

RewardIcon& BuildRewardIcon(Node& parent, int day, const char* gift) {
    Node& card = parent.CreateChild("Day " + std::to_string(day));
    uikit::AddImage(card, "reward_day");
    auto& icon = card.AddComponent<RewardIcon>();

    Node& picture = card.CreateChild("gift");
    Layout::Anchor(picture, AnchorPoint::Bottom, {110, 110}, {0, 22});
    uikit::AddImage(picture, gift).preserveAspect = true;

    Node& number = card.CreateChild("numberSign");
    Layout::Anchor(number, AnchorPoint::Top, {76, 76}, {0, 26});
    uikit::AddImage(number, "badge").preserveAspect = true;
    Node& numberNode = number.CreateChild("numberText");
    numberNode.Rect().StretchToParent();
    engine::Text& numberText = uikit::AddText(numberNode, std::to_string(day), 44, palette::kTextLight);
    numberText.wrap = false;
    uikit::Outlined(numberText, engine::Color::Rgb(0x6E1A26));

    Node& back = card.CreateChild("signBack");
    Layout::Center(back, {170, 170}, {0, 6});
    uikit::AddImage(back, "stamp_back");

    // Both stamps have the same place and size, since at most one of them is shown.
    Node& receivedNode = card.CreateChild("receivedSign");
    Layout::Center(receivedNode, {124, 124}, {0, 6});
    engine::Image& received = uikit::AddImage(receivedNode, "stamp_received");
    received.preserveAspect = true;

    Node& missedNode = card.CreateChild("missedSign");
    Layout::Center(missedNode, {124, 124}, {0, 6});
    engine::Image& missed = uikit::AddImage(missedNode, "stamp_missed");
    missed.preserveAspect = true;

    icon.numberSign = &number;
    icon.receivedSign = &received;
    icon.missedSign = &missed;
    icon.signBack = &back;
    icon.numberText = &numberText;
    // Comes after the pointers are set: called earlier it would skip the null parts and leave the
    // glow and both stamps visible.
    icon.SetOriginal();
    return icon;
}
