// HexRaycastFilter: the slanted edges run from the side corners to a quarter of the width in from them.
#include "game/board/HexRaycastFilter.h"

#include <cmath>

#include "engine/core/Node.h"

bool HexRaycastFilter::IsRaycastLocationValid(engine::Vec2 localPoint) const {
    const engine::Node& node = GetNode();
    // The point is relative to the pivot; the hexagon is centred in the rectangle.
    const engine::Vec2 centre = (node.LocalMin() + node.LocalMax()) * 0.5f;
    return InsideHexagon(localPoint - centre, node.Size());
}

bool HexRaycastFilter::InsideHexagon(engine::Vec2 point, engine::Vec2 size) {
    const float halfW = size.x / 2, halfH = size.y / 2;
    if (halfW <= 0 || halfH <= 0) return false;
    const float x = std::fabs(point.x), y = std::fabs(point.y);
    if (y > halfH) return false;
    // At the flat top the hexagon is half as wide as at its corners.
    return x <= halfW - (y / halfH) * (halfW / 2);
}
