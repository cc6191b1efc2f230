// TextMeasurer: how big a text would be, answered by the renderer's font engine.
#pragma once

#include <string_view>

#include "engine/base/Math.h"

namespace engine {

// Sizes are canvas units. The renderer installs the real one; without it text has
// no size and best fit keeps the maximum.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of the laid-out text; wrapWidth <= 0 means no wrapping.
    virtual Vec2 Measure(std::string_view font, int size, std::string_view text, float wrapWidth,
                         float lineSpacing) = 0;

    static TextMeasurer* Current();
    static void SetCurrent(TextMeasurer* measurer);
};

} // namespace engine
