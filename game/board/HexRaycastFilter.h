// HexRaycastFilter: narrows a node's pointer area to the flat-topped hexagon inside its rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

// Neighbouring sockets' rectangles overlap (columns are 0.75 of a socket apart), so
// a touch near a slanted edge must go to the hexagon it is in, not to whichever
// rectangle happens to be on top.
class HexRaycastFilter : public engine::Component, public engine::IRaycastFilter {
public:
    bool IsRaycastLocationValid(engine::Vec2 localPoint) const override;

    // Whether a point (relative to the centre) lies in a flat-topped hexagon that
    // fills a width x height rectangle: corners left and right, flat top and bottom.
    static bool InsideHexagon(engine::Vec2 point, engine::Vec2 size);
};
