// Image: the clamped fill and the combined tint the renderer draws with.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Image::FillFraction() const {
    if (!std::isfinite(fillAmount)) return fillAmount > 0 ? 1.0f : 0.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

Color Image::DrawColor() const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
}

} // namespace engine
