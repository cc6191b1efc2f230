// Raycaster: finds the top-most pointer target under a world point.
#pragma once

#include "engine/base/Math.h"

namespace engine {

class Node;

// Targets are nodes with an enabled Image or Text whose raycastTarget is set, an
// enabled Blocker, or any of these narrowed by an IRaycastFilter. The search runs
// in reverse drawing order (last child first, children before their parent), so
// what is drawn on top is hit first and a node brought to front wins.
// Skipped: inactive nodes; subtrees under an enabled CanvasGroup with
// blocksRaycasts false; subtrees under an enabled Mask when the point is outside
// the mask's rectangle; rectangles scaled to nothing.
class Raycaster {
public:
    // The target under `world` in the subtree of `start` (usually the scene root), or null.
    static Node* TopMost(Node& start, Vec2 world);
    // Whether the node itself catches the pointer (ignoring where the pointer is).
    static bool IsTarget(const Node& node);
    // Whether `world` lies inside the node's rotated and scaled rectangle.
    static bool Contains(const Node& node, Vec2 world);
};

} // namespace engine
