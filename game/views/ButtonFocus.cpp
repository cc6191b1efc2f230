// ButtonFocus: buttons found by a raycast at their middle; arrows score distance along the way and twice across it.
#include "game/views/ButtonFocus.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardInput.h"

namespace {

// Rows of a menu: middles closer than this in height read as one row.
constexpr float kRowSlack = 24;

bool IsEnter(const engine::KeyPress& key) { return key.Is("Return") || key.Is("Keypad Enter") || key.Is("Space"); }

std::optional<engine::Vec2> ArrowOf(const engine::KeyPress& key) {
    if (key.ctrl || key.alt) return std::nullopt;
    if (key.name == "Up") return engine::Vec2{0, 1};
    if (key.name == "Down") return engine::Vec2{0, -1};
    if (key.name == "Left") return engine::Vec2{-1, 0};
    if (key.name == "Right") return engine::Vec2{1, 0};
    return std::nullopt;
}

float Area(const engine::Button& button) {
    const engine::Vec2 size = button.GetNode().Size();
    return std::fabs(size.x * size.y);
}

} // namespace

void ButtonFocus::Start() {
    engine::KeyboardInput& keys = engine::KeyboardInput::Get(GetScene());
    keys.Listen(Lifetime(), FirstPriority, [this](const engine::KeyPress& key) { return OnKey(key, true); });
    keys.Listen(Lifetime(), LastPriority, [this](const engine::KeyPress& key) { return OnKey(key, false); });
}

bool ButtonFocus::RingShown() const {
    const engine::Image* ring = ring_.Get();
    return ring && ring->GetNode().ActiveInHierarchy();
}

engine::Vec2 ButtonFocus::CentreOf(const engine::Button& button) {
    const engine::Node& node = button.GetNode();
    return node.LocalToWorld().Apply((node.LocalMin() + node.LocalMax()) * 0.5f);
}

bool ButtonFocus::IsReachable(const engine::Button& button) {
    if (button.IsDestroyed() || !button.IsInteractable() || !button.GetNode().ActiveInHierarchy()) return false;
    const engine::Node* hit =
        engine::EventSystem::Get(const_cast<engine::Scene&>(button.GetScene())).Raycast(CentreOf(button));
    for (; hit; hit = hit->Parent()) {
        if (hit == &button.GetNode()) return true;
    }
    return false;
}

std::vector<engine::Button*> ButtonFocus::Reachable() const {
    std::vector<engine::Button*> out;
    for (engine::Button* button : GetScene().FindAll<engine::Button>()) {
        if (IsReachable(*button)) out.push_back(button);
    }
    std::stable_sort(out.begin(), out.end(), [](const engine::Button* a, const engine::Button* b) {
        const engine::Vec2 pa = CentreOf(*a), pb = CentreOf(*b);
        if (std::fabs(pa.y - pb.y) > kRowSlack) return pa.y > pb.y; // y up: the top row first
        return pa.x < pb.x;
    });
    return out;
}

bool ButtonFocus::OnKey(const engine::KeyPress& key, bool first) {
    const bool tab = key.name == "Tab" && !key.ctrl && !key.alt;
    const auto arrow = ArrowOf(key);
    const bool enter = IsEnter(key);
    if (!tab && !arrow && !enter) return false;
    engine::KeyboardInput& keys = engine::KeyboardInput::Get(GetScene());
    const bool mine = keys.FocusOwner() == this && RingShown();
    // Before the board: Tab always, the rest while the ring is up. After it: what it left.
    if (first && !tab && !mine) return false;
    const std::vector<engine::Button*> buttons = Reachable();
    if (buttons.empty()) return false;
    keys.SetFocusOwner(this);
    engine::Button* focused = Focused();
    const auto at = std::find(buttons.begin(), buttons.end(), focused);
    if (!mine || at == buttons.end()) {
        // Nothing shown, or the focused button went away: show where the keys are first.
        // Tab starts from the first in reading order, anything else from the main action.
        FocusOn(tab ? buttons.front()
                    : *std::max_element(
                          buttons.begin(), buttons.end(),
                          [](const engine::Button* a, const engine::Button* b) { return Area(*a) < Area(*b); }));
        return true;
    }
    if (enter) {
        Tap(*focused);
        return true;
    }
    if (tab) {
        const auto index = static_cast<long>(at - buttons.begin());
        const auto count = static_cast<long>(buttons.size());
        if (first && (key.shift ? index == 0 : index == count - 1)) {
            // Past the last button the keys go back to whatever plays under them (the board),
            // and round to the first button when nothing does.
            HideRing();
            keys.SetFocusOwner(nullptr);
            return false;
        }
        const long next = ((key.shift ? index - 1 : index + 1) % count + count) % count;
        FocusOn(buttons[static_cast<size_t>(next)]);
        return true;
    }
    const engine::Vec2 from = CentreOf(*focused);
    engine::Button* best = nullptr;
    float bestScore = 0;
    for (engine::Button* button : buttons) {
        if (button == focused) continue;
        const engine::Vec2 d = CentreOf(*button) - from;
        const float along = d.x * arrow->x + d.y * arrow->y;
        if (along <= 1) continue;
        const float across = std::fabs(d.x * arrow->y - d.y * arrow->x);
        if (across > along * 3) continue; // far off to the side is not "that way"
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = button;
            bestScore = score;
        }
    }
    if (best) FocusOn(best);
    return true; // at the edge the ring stays
}

void ButtonFocus::FocusOn(engine::Button* button) {
    HideRing();
    focused_ = button;
    if (!button) return;
    engine::Node& node = button->GetNode().CreateChild("KeyFocusRing");
    node.Rect().StretchToParent();
    node.Rect().sizeDelta = {2 * RingMargin, 2 * RingMargin};
    auto& ring = node.AddComponent<engine::Image>();
    ring.sprite = "focus_ring_button";
    ring.raycastTarget = false;
    ring_ = &ring;
}

void ButtonFocus::HideRing() {
    if (engine::Image* ring = ring_.Get()) GetScene().DestroyImmediate(ring->GetNode());
    ring_ = nullptr;
}

void ButtonFocus::Tap(engine::Button& button) {
    // A tap, as a finger would give it, so the button's own rules all hold.
    engine::EventSystem& events = engine::EventSystem::Get(button.GetScene());
    const engine::Vec2 at = CentreOf(button);
    events.PointerDownWorld(at);
    events.PointerUpWorld(at);
}

void ButtonFocus::LateUpdate() {
    if (!ring_.Get()) return;
    const engine::KeyboardInput& keys = engine::KeyboardInput::Get(GetScene());
    engine::Button* focused = Focused();
    // Back to the pointer, on to the board, or the button went under a popup or away.
    if (!keys.KeysInUse() || keys.FocusOwner() != this || !focused || !IsReachable(*focused)) HideRing();
}

void ButtonFocus::OnDisable() { HideRing(); }
