// CanvasGroup: the opacity of a whole subtree and whether it takes pointer events.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Node;

class CanvasGroup : public Component {
public:
    float alpha = 1;            // multiplies down the tree with every group above
    bool interactable = true;   // false: buttons below do not react
    bool blocksRaycasts = true; // false: the subtree is invisible to pointer events

    // The product of the alphas of every enabled group on the node and above it,
    // clamped to 0..1 each; the renderer multiplies an Image's or Text's own
    // color.a on top. Activity is not considered (an inactive node is not drawn at all).
    static float EffectiveAlpha(const Node& node);
    // False when an enabled group on the node or above it is not interactable.
    static bool AllowsInteraction(const Node& node);
    // False when an enabled group on the node or above it lets pointer events through.
    static bool BlocksRaycastsAt(const Node& node);
};

} // namespace engine
