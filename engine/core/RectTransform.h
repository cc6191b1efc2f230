// RectTransform: where a node sits inside its parent's rectangle (anchors, pivot, size, angle, scale).
#pragma once

#include "engine/base/Math.h"

namespace engine {

// Coordinates are in canvas units with y pointing up. A node's rectangle is
//   size = parentSize * (anchorMax - anchorMin) + sizeDelta
// and its pivot sits at the anchor reference point (the anchors blended by the
// pivot) plus anchoredPosition. Equal anchors give a fixed-size rectangle placed
// relative to one point of the parent; anchors (0,0)-(1,1) stretch with it.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    float angle = 0; // degrees about the view axis, counter-clockwise
    Vec2 scale{1, 1};

    Vec2 Size(Vec2 parentSize) const {
        return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }

    // Position of the pivot in the parent's space, whose origin is the parent's pivot.
    Vec2 PivotInParent(Vec2 parentSize, Vec2 parentPivot) const {
        const Vec2 anchorRef{Lerp(anchorMin.x, anchorMax.x, pivot.x), Lerp(anchorMin.y, anchorMax.y, pivot.y)};
        return {(anchorRef.x - parentPivot.x) * parentSize.x + anchoredPosition.x,
                (anchorRef.y - parentPivot.y) * parentSize.y + anchoredPosition.y};
    }

    // Local-to-parent transform given the parent's rectangle.
    Affine2 LocalMatrix(Vec2 parentSize, Vec2 parentPivot) const {
        return Affine2::Translation(PivotInParent(parentSize, parentPivot)) * Affine2::Rotation(angle) *
               Affine2::Scale(scale);
    }

    void StretchToParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

} // namespace engine
