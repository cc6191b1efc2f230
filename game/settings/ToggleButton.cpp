// ToggleButton: the tap, the knob's slide and its picture, and the switch's nodes.
#include "game/settings/ToggleButton.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/SoundLink.h"
#include "game/views/TouchArea.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

void ToggleButton::Start() {
    if (!background) background = GetComponent<engine::Image>();
    SetVisualState(false);
    SubscribeStateChangedEvent();
}

void ToggleButton::OnPointerClick(engine::PointerEventData&) { OnMouseClick(); }

void ToggleButton::OnMouseClick() {
    if (auto* sound = GetScene().Services().Find<ISoundLink>()) sound->PlaySound(SoundType::ButtonClick, ForcedClick());
    SetState(!GetState());
}

void ToggleButton::OnStateChanged() { SetVisualState(true); }

void ToggleButton::SetVisualState(bool animate) {
    if (!foreground) return;
    slide_.Kill();
    Node& knob = foreground->GetNode();
    const float target = GetState() ? posOn : posOff;
    if (!animate) {
        knob.Rect().anchoredPosition.x = target;
        SetForegroundSprite();
        return;
    }
    slide_ = engine::ui::MoveX(knob, target, buttonSwitchSpeed).SetEase(engine::Ease::OutQuad).OnComplete([this] {
        SetForegroundSprite();
    });
    // The tween is the knob's; a switch destroyed before its knob must not be called back.
    slide_.SetOwner(Lifetime());
}

void ToggleButton::SetForegroundSprite() {
    if (foreground) foreground->sprite = GetState() ? foregroundOn : foregroundOff;
}

Node& BuildToggleNodes(Node& parent, const std::string& name, engine::Image*& track, engine::Image*& knob) {
    Node& node = parent.CreateChild(name);
    Layout::Anchor(node, AnchorPoint::Right, {kToggleWidth, kToggleHeight});
    track = &node.AddComponent<engine::Image>();
    track->sprite = "switch_track";
    track->preserveAspect = true;
    track->raycastTarget = true;

    Node& knobNode = node.CreateChild("knob");
    // Hung by its right edge from the track's right end, so posOn leaves the same
    // margin on the right as posOff leaves on the left.
    constexpr float kKnob = kToggleWidth - 100;
    knobNode.Rect().anchorMin = knobNode.Rect().anchorMax = {1, 0.5f};
    knobNode.Rect().pivot = {1, 0.5f};
    knobNode.Rect().sizeDelta = {kKnob, kKnob};
    knobNode.Rect().anchoredPosition = {ToggleButton::posOff, 0};
    knob = &knobNode.AddComponent<engine::Image>();
    knob->sprite = "switch_knob_off";
    knob->raycastTarget = false;
    // The track is a little lower than a fingertip: a clear area round it takes the touch too.
    TouchArea::Add(node, name + "TouchArea");
    return node;
}
