// Layout: shortcuts for placing a node's rectangle in its parent, and a grid for lists of buttons.
#pragma once

#include <functional>

#include "engine/base/Math.h"

namespace engine {

class Component;
class Node;

// The nine points of a rectangle, as anchors and pivots name them.
enum class AnchorPoint { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Layout {
public:
    // Anchors in 0..1 of the parent for a point (TopLeft is (0, 1)).
    static Vec2 PointOf(AnchorPoint point);

    // A fixed-size rectangle pinned to one point of the parent, its own same point
    // there, shifted by `offset`: Anchor(badge, TopRight, {80, 80}, {-10, -10}) puts a
    // badge 10 units inside the parent's top-right corner.
    static void Anchor(Node& node, AnchorPoint point, Vec2 size, Vec2 offset = {0, 0});
    // Centred in the parent at `offset` from its middle.
    static void Center(Node& node, Vec2 size, Vec2 offset = {0, 0}) { Anchor(node, AnchorPoint::Center, size, offset); }
    // Stretched over the parent with margins (canvas units, inward positive).
    static void Stretch(Node& node, float left = 0, float bottom = 0, float right = 0, float top = 0);
    // A full-width band `height` tall at the top or the bottom of the parent, `inset` from that edge.
    static void BandTop(Node& node, float height, float inset = 0);
    static void BandBottom(Node& node, float height, float inset = 0);

    // The rectangle's corners relative to its anchors (offsetMin: lower-left, offsetMax:
    // upper-right), the other way to read anchoredPosition and sizeDelta.
    static Vec2 OffsetMin(const Node& node);
    static Vec2 OffsetMax(const Node& node);
    static void SetOffsets(Node& node, Vec2 offsetMin, Vec2 offsetMax);

    // Calls relayout whenever the screen takes another shape (a window resized
    // from 9:16 to 3:4), for as long as owner lives. Anchored rectangles follow the
    // canvas by themselves; this is for what is worked out from the shape (a
    // tablet scale, a grid's column count). Without a running application it does
    // nothing; returns false then.
    static bool FollowScreenShape(const Component& owner, std::function<void()> relayout);

    struct Grid {
        Vec2 cellSize{100, 100};
        Vec2 spacing{0, 0};
        int columns = 1;
        float paddingTop = 0;
        bool centerRows = true; // the block of columns centred across the container; else from its left edge
    };
    // Places the active children of `container` in rows of `columns` cells, left to
    // right and then down from the top, each centred in its cell at cellSize; returns
    // the height the rows take (padding included), so a scrolled list can be sized to it.
    static float ArrangeGrid(Node& container, const Grid& grid);
};

} // namespace engine
