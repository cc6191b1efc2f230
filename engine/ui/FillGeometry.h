// FillGeometry: the part of an image's rectangle that its fill method and amount leave visible.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Image.h"

namespace engine {

// For the renderer (textured triangles) and for tests. The result is a triangle
// fan: triangles (p[0], p[i], p[i+1]); texture coordinates follow from
// (p - min) / (max - min). Empty when nothing is visible.
class FillGeometry {
public:
    // amount is clamped like Image::FillFraction. Radial360 sweeps clockwise from
    // the top by the fraction of the full turn (by angle, not by area); its fan
    // starts at the centre.
    static std::vector<Vec2> Polygon(Vec2 min, Vec2 max, FillMethod method, float amount);
    static std::vector<Vec2> Polygon(const Image& image, Vec2 min, Vec2 max) {
        return Polygon(min, max, image.fillMethod, image.FillFraction());
    }
    // The area the fan covers (what a test can compare).
    static float Area(const std::vector<Vec2>& fan);
};

} // namespace engine
