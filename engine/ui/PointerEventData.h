// PointerEventData: what a pointer handler is told about the pointer and the objects it touches.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class Node;

// Handlers get a fresh copy for every call. The node pointers are good for the
// length of the call only: keep a WeakRef (or the node's Lifetime()) to use one
// later. Positions are world (canvas) units with y up.
struct PointerEventData {
    Vec2 position;         // where the pointer is now
    Vec2 delta;            // moved since the previous pointer event
    Vec2 pressPosition;    // where the current press began
    Vec2 screenPosition;   // `position` in screen pixels (origin top left)
    float scrollDelta = 0; // wheel steps of a scroll event; positive scrolls toward the top

    Node* pointerCurrentRaycast = nullptr; // the top-most target under the pointer now
    Node* pointerEnter = nullptr;          // the node that got the last enter
    Node* pointerPress = nullptr;          // the node that takes up and click for this press
    Node* rawPointerPress = nullptr;       // the target the press landed on
    Node* pointerDrag = nullptr;           // the node that takes the drag events

    bool pressed = false;  // the button or finger is down
    bool dragging = false; // a drag has begun (moved past the threshold with a drag handler)
    bool eligibleForClick = false;
    int clickCount = 0;   // 2 for a double tap on the same node within 0.3 s
    double clickTime = 0; // scene time of the last press
};

} // namespace engine
