// ButtonFocus: menus and popups by keys: a focus ring moved between the buttons a tap could reach, Enter presses.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/ui/WeakRef.h"

namespace engine {
class Button;
class Image;
struct KeyPress;
} // namespace engine

// Sits beside the ViewManager. The buttons it moves between are those a tap at their
// middle would reach right now: a popup's tint, the screen lock of a view change or a
// scroll view's edge hides the rest, so it needs to know no screen. Tab and Shift+Tab go
// through them in reading order; the arrows go to the nearest one that way; Enter or
// Space presses the focused one with a tap, so its sound and its once-per-opening rule
// hold. The first key, and a key after the focused button went away, only shows the
// ring: on the largest button (the main action of a popup), or for Tab on the first.
// Tab past the last button hands the keys back to the board when there is one.
//
// It hears Tab before the board does, and the arrows and Enter too while its ring is
// up; otherwise only what the board left.
class ButtonFocus : public engine::Component {
public:
    static constexpr int FirstPriority = 20;
    static constexpr int LastPriority = 0;
    static constexpr float RingMargin = 14; // canvas units round the button

    engine::Button* Focused() const { return focused_.Get(); }
    bool RingShown() const;
    // The buttons a tap could reach now, in reading order.
    std::vector<engine::Button*> Reachable() const;

    bool OnKey(const engine::KeyPress& key, bool first);

    // Whether a tap at the button's middle reaches it now; a tap there, for a key that
    // stands for one.
    static bool IsReachable(const engine::Button& button);
    static void Tap(engine::Button& button);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    static engine::Vec2 CentreOf(const engine::Button& button);
    void FocusOn(engine::Button* button);
    void HideRing();

    engine::WeakRef<engine::Button> focused_;
    engine::WeakRef<engine::Image> ring_;
};
