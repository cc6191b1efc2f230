// PointerDriver: taps, holds and drags for scenario tests, through the scene's event system.
#pragma once

#include "engine/base/Math.h"

namespace engine {
class EventSystem;
class Node;
} // namespace engine

namespace engine::testing {

class HeadlessApp;

// Works in world (canvas) units and calls the same input API the window does:
//   PointerDriver pointer(app);
//   pointer.Tap(button.GetNode());
//   pointer.DragFromTo(pieceCentre, socketCentre, 8);   // a frame after every step
//   pointer.Press(p); app.Advance(1.2); pointer.Release();
// It asks for the event system on every call, so it keeps working after app.Restart().
class PointerDriver {
public:
    explicit PointerDriver(HeadlessApp& app) : app_(app) {}

    EventSystem& Events() const;
    // The world position of the middle of a node's rectangle (not its pivot).
    static Vec2 CentreOf(const Node& node);

    void Press(Vec2 world);
    void MoveTo(Vec2 world);
    // Releases where the pointer is, or at `world`.
    void Release();
    void Release(Vec2 world);
    // Press, one frame, release: a tap as short as a real one can be.
    void Tap(Vec2 world);
    void Tap(const Node& node) { Tap(CentreOf(node)); }
    // Press at `from`, one frame, then `steps` moves in equal steps to `to` with a
    // frame after each, then release at `to`.
    void DragFromTo(Vec2 from, Vec2 to, int steps = 10);
    // Press, hold still for `seconds` of frames, release.
    void Hold(Vec2 world, double seconds);

    Vec2 Position() const { return position_; }

private:
    HeadlessApp& app_;
    Vec2 position_;
};

} // namespace engine::testing
