// EventSystem: the one pointer of the user interface, its hit tests and events, and the back key.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/WeakRef.h"

namespace engine {

class Node;
class Scene;

// A component on the scene root, made the first time it is asked for
// (EventSystem::Get(scene)), so it lives and dies with the scene it serves and a
// new scene (a test's Restart) starts with fresh pointer state.
//
// Input, called by the window layer in the Input phase of each frame, or by tests
// between frames (engine/testing/PointerDriver):
//   PointerDown / PointerMove / PointerUp (screen pixels, origin top left, y down)
//   PointerDownWorld / PointerMoveWorld / PointerUpWorld (world canvas units)
//   Scroll / ScrollWorld (mouse wheel), PointerLeave, CancelPointer, BackPressed.
// Events are delivered at once, inside these calls; a handler that feeds input
// back in has it queued until the current event is finished.
//
// One pointer: the mouse, or one touch. A held mouse button counts as one touch,
// so press-and-hold works on a desktop. What a press does, in order:
//   - enter/exit for the target under the pointer;
//   - down to the first node from the target upward with a down handler (or, if
//     none, with a click handler): that node takes up and click for this press;
//   - the first node upward with a drag handler is remembered and gets
//     initialize-potential-drag.
// Moving while pressed: enter/exit; once the pointer is DragThreshold() away from
// the press, begin-drag then drag on every move; a press taken by another node
// than the drag gets up at that moment. Releasing: up to the pressed node; then
// click when no drag began and the release is over the same click handler, or,
// after a drag, drop to the first node upward from the target under the pointer
// with a drop handler; then end-drag. A mouse stays hovering after the release;
// the window layer calls PointerLeave after a touch ends so everything gets exit.
//
// Nodes are held as WeakRefs between events, so handlers may destroy, deactivate
// or reparent anything; a node that is gone or inactive simply gets no more events.
class EventSystem : public Component {
public:
    static constexpr float kDefaultDragThreshold = 10; // canvas units
    static constexpr double kDoubleClickSeconds = 0.3;

    // The scene's event system: the one on its root, made there when missing.
    static EventSystem& Get(Scene& scene);
    // The event system of Scene::Current(), or null when it has none yet.
    static EventSystem* Current();

    // --- input in screen pixels
    void PointerDown(Vec2 screenPx);
    void PointerMove(Vec2 screenPx);
    void PointerUp(Vec2 screenPx);
    // amount: wheel steps, positive when the wheel turns away from the player.
    void Scroll(Vec2 screenPx, float amount);
    // --- the same in world (canvas) units
    void PointerDownWorld(Vec2 world);
    void PointerMoveWorld(Vec2 world);
    void PointerUpWorld(Vec2 world);
    void ScrollWorld(Vec2 world, float amount);
    // The pointer is gone (the mouse left the window, a finger was lifted): exit for
    // everything hovered. A press in progress goes on (its up comes later).
    void PointerLeave();
    // Ends a press without click or drop (focus lost, application paused): up,
    // end-drag, then exit for everything hovered.
    void CancelPointer();
    // The device's back key (Escape on a desktop, the back button on Android).
    void BackPressed();

    // --- the back key, for the view manager
    Event<>& OnBack() { return onBack_; }
    // True from a BackPressed until the end of the frame it was seen in (this
    // component's LateUpdate), so an Update can ask "did back go down this frame".
    bool BackKeyDown() const { return backDown_; }

    // --- screen mapping
    // Without a mapping, the pixel size is the application's screen size and the
    // canvas is the scene root's rectangle. The root's pivot sits at its world position.
    void SetScreenMapping(Vec2 pixelSize, Vec2 canvasSize);
    void ClearScreenMapping() { mapped_ = false; }
    Vec2 ScreenToWorld(Vec2 screenPx) const;
    Vec2 WorldToScreen(Vec2 world) const;

    // --- state
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float canvasUnits) { dragThreshold_ = canvasUnits < 0 ? 0 : canvasUnits; }
    // Fingers on the screen: 1 while the pointer is pressed, else 0.
    int TouchCount() const { return pressed_ ? 1 : 0; }
    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }
    Vec2 PointerPosition() const { return position_; }
    Node* PressedNode() const { return press_.Get(); }
    Node* DraggedNode() const { return drag_.Get(); }
    Node* HoveredNode() const { return enter_.Get(); }
    // The top-most target under a world point in this scene, or null.
    Node* Raycast(Vec2 world) const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Run(std::function<void()> step);
    void DoMove(Vec2 world);
    void DoPress(Vec2 world);
    void DoRelease(Vec2 world);
    void DoScroll(Vec2 world, float amount);
    void DoCancel(bool sendExit);
    // The press is over: no click any more, and a drag under way ends.
    void EndPress();
    void UpdateHover(Node* target);
    void ExitAll();
    PointerEventData Data() const;
    void MappingSizes(Vec2& pixels, Vec2& canvas) const;

    Event<> onBack_;
    Vec2 pixelSize_, canvasSize_;
    Vec2 position_, pressPosition_, delta_;
    float scrollDelta_ = 0;
    WeakRef<Node> current_; // the raycast of the last pointer step
    WeakRef<Node> enter_;
    std::vector<WeakRef<Node>> hovered_; // every node that got enter, innermost first
    WeakRef<Node> press_, rawPress_, drag_, lastPress_;
    std::vector<std::function<void()>> queue_;
    double clickTime_ = -1;
    float dragThreshold_ = kDefaultDragThreshold;
    int clickCount_ = 0;
    bool mapped_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    bool backDown_ = false;
    bool busy_ = false;
};

} // namespace engine
