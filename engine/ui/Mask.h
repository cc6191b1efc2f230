// Mask: clips the node's children to its rectangle (axis-aligned on screen).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Mask : public Component {
public:
    bool showMaskGraphic = true; // whether the node's own Image is drawn as well
};

} // namespace engine
