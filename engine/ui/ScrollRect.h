// ScrollRect: a vertical scroll view: drag with inertia, elastic or clamped edges, a normalised position.
#pragma once

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/WeakRef.h"

namespace engine {

class Node;

// The viewport (this node unless set) is the window; the content is a child of it
// that is taller than the window and slides up and down inside it. Put a Mask and an
// Image (it may be fully transparent) on the viewport so that it clips the content
// and catches drags between the items; buttons in the content keep working, and a
// drag that starts on one of them scrolls the list instead of clicking.
//
// Positions are measured in the viewport's space: the content's rectangle there is
// compared with the viewport's. Normalised position 1 shows the top of the content,
// 0 its bottom. Content shorter than the viewport counts as being as tall as the
// viewport, placed by its pivot (pivot y 1 keeps it at the top).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType {
        Unrestricted, // the content goes wherever it is dragged
        Elastic,      // it may be pulled past an edge, against a growing resistance, and springs back
        Clamped,      // it never leaves the edges
    };

    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds the spring back takes, roughly
    bool inertia = true;             // keeps moving after a flick
    float decelerationRate = 0.135f; // share of the speed left after one second
    float scrollSensitivity = 40;    // canvas units per wheel step
    Event<float> onValueChanged;     // the normalised position, after any change of the content's place

    void SetContent(Node* content) { content_ = content; }
    Node* Content() const { return content_.Get(); }
    void SetViewport(Node* viewport) { viewport_ = viewport; }
    Node* Viewport() const;

    // 0 (bottom) .. 1 (top); outside that range while pulled past an edge.
    float VerticalNormalizedPosition() const;
    // Moves the content there at once and stops any motion.
    void SetVerticalNormalizedPosition(float value);
    // The content's anchored y, the number the game sets directly; setting it stops any motion.
    float ContentPosition() const;
    void SetContentPosition(float y);

    float Velocity() const { return velocity_; } // canvas units per second, up is positive
    void StopMovement() { velocity_ = 0; }
    bool IsDragging() const { return dragging_; }
    // How far the content reaches past the viewport at the top and bottom combined.
    float HiddenLength() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Span {
        float min = 0, max = 0;
        float Size() const { return max - min; }
    };
    bool Measure(Span& view, Span& content, float& contentY) const;
    float Offset(const Span& view, const Span& content, float delta) const;
    float ViewY(Vec2 world) const;
    void MoveContentBy(float viewDelta);
    void NotifyIfMoved();

    WeakRef<Node> content_;
    WeakRef<Node> viewport_;
    float velocity_ = 0;
    float dragStartPointer_ = 0; // pointer height in the viewport when the drag began
    float dragStartContent_ = 0; // content pivot height in the viewport then
    float prevContentY_ = 0;
    float lastNotified_ = 0;
    bool hasNotified_ = false;
    bool dragging_ = false;
};

} // namespace engine
