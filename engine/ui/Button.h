// Button: a tappable control with click listeners and a pressed / disabled tint.
#pragma once

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/WeakRef.h"

namespace engine {

class Image;

// The node needs something that catches the pointer (usually the Image the button
// tints). A click counts when the press and the release land on the button and no
// drag began in between (a drag of the scroll view around it takes the touch away).
// The look follows the state: disabled when not interactable (itself or a canvas
// group above), pressed while held with the pointer over it, else normal. The tint
// goes to the target image's stateTint, never to its color.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    Event<> onClick;
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The image that shows the state; by default the Image on the button's node.
    void SetTargetGraphic(Image* image) {
        target_ = image;
        hasTarget_ = image != nullptr;
    }
    Image* TargetGraphic() const;

    // Enabled on an active node, interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    State CurrentState() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyState();

    WeakRef<Image> target_;
    bool hasTarget_ = false;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

} // namespace engine
