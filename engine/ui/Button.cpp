// Button: state from the pointer events, listeners on click, the tint on every change.
#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

Image* Button::TargetGraphic() const {
    if (hasTarget_) return target_.Get();
    return GetComponent<Image>();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    return State::Normal;
}

void Button::OnPointerDown(PointerEventData& /*data*/) {
    pointerDown_ = true;
    pointerInside_ = true; // a press lands on us, whatever the hover said
    ApplyState();
}

void Button::OnPointerUp(PointerEventData& /*data*/) {
    pointerDown_ = false;
    ApplyState();
}

void Button::OnPointerEnter(PointerEventData& /*data*/) {
    pointerInside_ = true;
    ApplyState();
}

void Button::OnPointerExit(PointerEventData& /*data*/) {
    pointerInside_ = false;
    ApplyState();
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnEnable() { ApplyState(); }

// A switched-off button leaves its image as it found it.
void Button::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    if (Image* image = TargetGraphic()) image->stateTint = Color{1, 1, 1, 1};
}

// Interactable flags and canvas groups change without telling us; look once a frame.
void Button::LateUpdate() { ApplyState(); }

void Button::ApplyState() {
    Image* image = TargetGraphic();
    if (!image) return;
    Color tint = normalColor;
    switch (CurrentState()) {
    case State::Normal: tint = normalColor; break;
    case State::Pressed: tint = pressedColor; break;
    case State::Disabled: tint = disabledColor; break;
    }
    if (!(image->stateTint == tint)) image->stateTint = tint;
}

} // namespace engine
