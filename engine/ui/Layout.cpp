// Layout: anchors, offsets and the grid, all as plain writes to the RectTransform.
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Node.h"

namespace engine {

// Turns layout requests into anchor, pivot, size and position values written straight to a node's
// RectTransform, with y pointing up. Anchor and the two bands set all of these themselves, while
// Stretch sets the anchors and leaves the rest to SetOffsets, which works from the pivot already
// stored. OffsetMin and OffsetMax read the same fields back as corners. ArrangeGrid overwrites the
// rectangles of a container's active children, and FollowScreenShape lets a caller run such work
// again when the screen changes.
Vec2 Layout::PointOf(AnchorPoint point) {
    switch (point) {
    case AnchorPoint::TopLeft: return {0, 1};
    case AnchorPoint::Top: return {0.5f, 1};
    case AnchorPoint::TopRight: return {1, 1};
    case AnchorPoint::Left: return {0, 0.5f};
    case AnchorPoint::Center: return {0.5f, 0.5f};
    case AnchorPoint::Right: return {1, 0.5f};
    case AnchorPoint::BottomLeft: return {0, 0};
    case AnchorPoint::Bottom: return {0.5f, 0};
    case AnchorPoint::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

void Layout::Anchor(Node& node, AnchorPoint point, Vec2 size, Vec2 offset) {
    RectTransform& r = node.Rect();
    r.anchorMin = r.anchorMax = r.pivot = PointOf(point);
    r.sizeDelta = size;
    r.anchoredPosition = offset;
}

void Layout::Stretch(Node& node, float left, float bottom, float right, float top) {
    RectTransform& r = node.Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Right and top change sign because offsetMax is measured from the upper-right anchor. Margins
    // of 10 all round with a centre pivot give a sizeDelta of (-20, -20) and a position of (0, 0).
    SetOffsets(node, {left, bottom}, {-right, -top});
}

void Layout::BandTop(Node& node, float height, float inset) {
    RectTransform& r = node.Rect();
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, height};
    r.anchoredPosition = {0, -inset};
}

void Layout::BandBottom(Node& node, float height, float inset) {
    RectTransform& r = node.Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.pivot = {0.5f, 0};
    r.sizeDelta = {0, height};
    r.anchoredPosition = {0, inset};
}

Vec2 Layout::OffsetMin(const Node& node) {
    const RectTransform& r = node.Rect();
    return {r.anchoredPosition.x - r.sizeDelta.x * r.pivot.x, r.anchoredPosition.y - r.sizeDelta.y * r.pivot.y};
}

Vec2 Layout::OffsetMax(const Node& node) {
    const RectTransform& r = node.Rect();
    return {r.anchoredPosition.x + r.sizeDelta.x * (1 - r.pivot.x),
            r.anchoredPosition.y + r.sizeDelta.y * (1 - r.pivot.y)};
}

void Layout::SetOffsets(Node& node, Vec2 offsetMin, Vec2 offsetMax) {
    RectTransform& r = node.Rect();
    r.sizeDelta = offsetMax - offsetMin;
    // Reads the sizeDelta written just above, so the size must be set first.
    r.anchoredPosition = {offsetMin.x + r.sizeDelta.x * r.pivot.x, offsetMin.y + r.sizeDelta.y * r.pivot.y};
}

float Layout::ArrangeGrid(Node& container, const Grid& grid) {
    // A column count below 1 would break the division and remainder below.
    const int columns = std::max(grid.columns, 1);
    const float width = container.Size().x;
    const float blockWidth = columns * grid.cellSize.x + (columns - 1) * grid.spacing.x;
    const float left = grid.centerRows ? (width - blockWidth) * 0.5f : 0;
    int placed = 0;
    for (const auto& child : container.Children()) {
        // Inactive children take no cell, so the cell index is the count placed so far, not the
        // child index.
        if (!child->ActiveSelf()) continue;
        const int row = placed / columns, column = placed % columns;
        RectTransform& r = child->Rect();
        r.anchorMin = r.anchorMax = {0, 1};
        r.pivot = {0.5f, 0.5f};
        r.sizeDelta = grid.cellSize;
        r.anchoredPosition = {left + column * (grid.cellSize.x + grid.spacing.x) + grid.cellSize.x * 0.5f,
                              -(grid.paddingTop + row * (grid.cellSize.y + grid.spacing.y) + grid.cellSize.y * 0.5f)};
        ++placed;
    }
    if (placed == 0) return grid.paddingTop;
    // Rounds up, so 7 children in 3 columns give 9 / 3 = 3 rows.
    const int rows = (placed + columns - 1) / columns;
    return grid.paddingTop + rows * grid.cellSize.y + (rows - 1) * grid.spacing.y;
}

bool Layout::FollowScreenShape(const Component& owner, std::function<void()> relayout) {
    Application* app = Application::Current();
    if (!app || !relayout) return false;
    app->OnScreenShapeChanged().Subscribe(owner.Lifetime(), [relayout = std::move(relayout)](int, int) { relayout(); });
    return true;
}

} // namespace engine
