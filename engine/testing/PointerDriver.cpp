// PointerDriver: each gesture is the event system's input calls with frames in between.
#include "engine/testing/PointerDriver.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/EventSystem.h"

namespace engine::testing {

// Plays pointer gestures into the event system of the app's current scene, letting the app run
// frames between press and release. Each position sent is also kept, so a release without one
// lands where the pointer last was.
EventSystem& PointerDriver::Events() const { return EventSystem::Get(app_.GetScene()); }

Vec2 PointerDriver::CentreOf(const Node& node) {
    return node.LocalToWorld().Apply((node.LocalMin() + node.LocalMax()) * 0.5f);
}

void PointerDriver::Press(Vec2 world) {
    position_ = world;
    Events().PointerDownWorld(world);
}

void PointerDriver::MoveTo(Vec2 world) {
    position_ = world;
    Events().PointerMoveWorld(world);
}

void PointerDriver::Release() { Release(position_); }

void PointerDriver::Release(Vec2 world) {
    position_ = world;
    Events().PointerUpWorld(world);
}

void PointerDriver::Tap(Vec2 world) {
    Press(world);
    app_.Frame();
    Release(world);
}

void PointerDriver::DragFromTo(Vec2 from, Vec2 to, int steps) {
    // Zero or negative steps become one, so the division below is defined and the drag still moves
    // to its target.
    steps = std::max(steps, 1);
    Press(from);
    app_.Frame();
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 ends on the full fraction: 4 steps give 0.25, 0.5, 0.75, 1.
        MoveTo(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        app_.Frame();
    }
    Release(to);
}

void PointerDriver::Hold(Vec2 world, double seconds) {
    Press(world);
    app_.Advance(seconds);
    Release(world);
}

} // namespace engine::testing
