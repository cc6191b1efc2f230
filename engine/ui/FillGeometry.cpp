// FillGeometry: rectangles for the whole and horizontal fills, a fan round the centre for the radial one.
#include "engine/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

float Clamp01(float v) {
    // NaN fails the comparison and gives 0; positive infinity gives 1.
    if (!std::isfinite(v)) return v > 0 ? 1.0f : 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

std::vector<Vec2> FillGeometry::Polygon(Vec2 min, Vec2 max, FillMethod method, float amount) {
    const float a = method == FillMethod::None ? 1.0f : Clamp01(amount);
    // An empty or inverted rectangle yields no points, so the half sizes below are positive.
    if (a <= 0 || max.x <= min.x || max.y <= min.y) return {};
    if (method != FillMethod::Radial360) {
        const float right = method == FillMethod::Horizontal ? min.x + (max.x - min.x) * a : max.x;
        return {{min.x, min.y}, {right, min.y}, {right, max.y}, {min.x, max.y}};
    }

    const Vec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const float hx = (max.x - min.x) * 0.5f, hy = (max.y - min.y) * 0.5f;
    // Angles are clockwise from straight up; the corners in the order the sweep meets them.
    const float cornerAngle = std::atan2(hx, hy);
    const float turn = 2 * kPi;
    // For a square the corners lie at 45, 135, 225 and 315 degrees.
    const struct {
        float angle;
        Vec2 point;
    } corners[] = {
        {cornerAngle, {max.x, max.y}},
        {kPi - cornerAngle, {max.x, min.y}},
        {kPi + cornerAngle, {min.x, min.y}},
        {turn - cornerAngle, {min.x, max.y}},
    };
    const float sweep = turn * a;
    std::vector<Vec2> fan{c, {c.x, max.y}};
    for (const auto& corner : corners) {
        // Strictly less, because a sweep ending exactly on a corner gets that point from the edge
        // calculation below.
        if (corner.angle < sweep) fan.push_back(corner.point);
    }
    // A full turn closes on the exact starting point, free of sine and cosine rounding.
    if (a >= 1) {
        fan.push_back({c.x, max.y});
        return fan;
    }
    const Vec2 dir{std::sin(sweep), std::cos(sweep)};
    // Distances along the ray to the vertical and horizontal sides; the nearer one is where it
    // leaves the rectangle. A near-zero component never reaches its side, hence infinity. In a 2
    // by 2 square, amount 0.25 points right: tx is 1, ty infinite, and the fan ends at the middle
    // of the right edge.
    const float tx = std::fabs(dir.x) > 1e-6f ? hx / std::fabs(dir.x) : std::numeric_limits<float>::infinity();
    const float ty = std::fabs(dir.y) > 1e-6f ? hy / std::fabs(dir.y) : std::numeric_limits<float>::infinity();
    const float t = std::min(tx, ty);
    fan.push_back({c.x + dir.x * t, c.y + dir.y * t});
    return fan;
}

// Sums the triangles sharing the first point, regardless of winding. Fewer than three points give
// 0.
float FillGeometry::Area(const std::vector<Vec2>& fan) {
    float area = 0;
    for (size_t i = 2; i < fan.size(); ++i) {
        const Vec2 u = fan[i - 1] - fan[0], v = fan[i] - fan[0];
        area += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return area;
}

} // namespace engine
