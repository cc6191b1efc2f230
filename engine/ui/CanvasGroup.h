// CanvasGroup: the opacity of a whole subtree and whether it takes pointer events.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;            // multiplies down the tree with every group above
    bool interactable = true;   // false: buttons below do not react
    bool blocksRaycasts = true; // false: the subtree is invisible to pointer events
};

} // namespace engine
