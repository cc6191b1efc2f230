// TextMeasurer: how big a text would be, answered by the renderer's font engine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// Sizes are canvas units. The renderer installs the real one; without it text has
// no size and best fit keeps the maximum.
// One line of laid-out text: its bytes in the text and its box, in canvas units from
// the top-left of the text's own box (as wide as its widest line), lines placed by
// the horizontal alignment asked for.
struct MeasuredLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    Vec2 min;
    Vec2 size;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of the laid-out text; wrapWidth <= 0 means no wrapping.
    virtual Vec2 Measure(std::string_view font, int size, std::string_view text, float wrapWidth,
                         float lineSpacing) = 0;
    // The lines the font engine lays out (balanced, or filled line by line), each placed
    // left (align < 0), centred (0) or right (> 0) within the widest; empty for an empty
    // text or a measurer that cannot tell (the default).
    virtual std::vector<MeasuredLine> LayOutLines(std::string_view font, int size, std::string_view text,
                                                  float wrapWidth, float lineSpacing, int align, bool balance);

    static TextMeasurer* Current();
    static void SetCurrent(TextMeasurer* measurer);
};

} // namespace engine
