// Image: draws a sprite (or a plain rectangle) over its node's rectangle, tinted, faded and optionally filled.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

enum class FillMethod {
    None,       // the whole sprite
    Horizontal, // from the left edge, fillAmount of the width
    Radial360,  // clockwise from the top, fillAmount of the full turn
};

class Image : public Component {
public:
    std::string sprite;      // name in the sprite manifest; empty draws a plain rectangle
    Color color{1, 1, 1, 1}; // tint; color.a is the image's own opacity
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;        // 0..1
    bool raycastTarget = true;   // catches pointer events (else they pass to what lies beneath)
    bool preserveAspect = false; // fit the sprite inside the rectangle instead of stretching it
    // A second tint that a Button sets for its pressed and disabled looks, so the
    // game's own `color` is never overwritten. The renderer draws DrawColor().
    Color stateTint{1, 1, 1, 1};

    // fillAmount clamped to 0..1 (not a number counts as 0); what the renderer fills.
    float FillFraction() const;
    void SetFillAmount(float amount) {
        fillAmount = amount;
        fillAmount = FillFraction();
    }
    // color times stateTint, channel by channel; the canvas groups above multiply the alpha further.
    Color DrawColor() const;
};

} // namespace engine
