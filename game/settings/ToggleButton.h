// ToggleButton: the sliding on/off switch of the settings screen, bound to one setting by a small subclass.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Image;
}

// The switch shows the setting, never a state of its own: a tap asks the setting to
// flip, and the knob moves only when the setting's change event comes back, so every
// switch bound to one setting (and a change made elsewhere) shows the same thing.
// A binding supplies GetState, SetState and SubscribeStateChangedEvent.
class ToggleButton : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr float buttonSwitchSpeed = 0.15f;
    // The knob's horizontal anchored position; it hangs from the track's right end.
    static constexpr float posOff = -80;
    static constexpr float posOn = -20;

    engine::Image* foreground = nullptr; // the knob
    engine::Image* background = nullptr; // the track; the image on the switch's own node when not set
    std::string foregroundOn = "switch_knob_on";
    std::string foregroundOff = "switch_knob_off";

    virtual bool GetState() = 0;
    virtual void SetState(bool value) = 0;
    virtual void SubscribeStateChangedEvent() = 0;

    // A tap: the click, then the opposite of the current state.
    void OnMouseClick();
    // The setting changed, from here or from anywhere else.
    void OnStateChanged();
    void SetVisualState(bool animate);
    void SetForegroundSprite();

    void OnPointerClick(engine::PointerEventData& data) override;

protected:
    void Start() override;
    // The sound switch clicks even while sound is off, so switching it is heard both ways.
    virtual bool ForcedClick() const { return false; }

private:
    engine::Tween slide_;
};

// The nodes of a switch under `parent`: a track named `name` (kToggleSize, catching
// taps, with a TouchArea `name` + "TouchArea" round it) and its knob "knob" at the
// off end. The binding's component is added by BuildToggle.
inline constexpr float kToggleWidth = 196;
// The switch's node is its touch area, 126 high (48 dp on a phone); the track's art, 196 by
// 112, keeps its shape in the middle of it.
inline constexpr float kToggleHeight = 126;
engine::Node& BuildToggleNodes(engine::Node& parent, const std::string& name, engine::Image*& track,
                               engine::Image*& knob);

template <class Binding>
Binding& BuildToggle(engine::Node& parent, const std::string& name) {
    engine::Image* track = nullptr;
    engine::Image* knob = nullptr;
    engine::Node& node = BuildToggleNodes(parent, name, track, knob);
    Binding& toggle = node.AddComponent<Binding>();
    toggle.background = track;
    toggle.foreground = knob;
    return toggle;
}
