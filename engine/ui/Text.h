// Text: a UTF-8 label over its node's rectangle, with alignment, wrapping and best fit.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
public:
    std::string text;
    std::string font;             // font resource ("Fonts/Skranji"); empty is the default font
    int fontSize = 40;            // canvas units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;             // wrap at the rectangle's width
    float lineSpacing = 1;
    bool bestFit = false;         // pick the largest size in [minSize, maxSize] that fits the rectangle
    int minSize = 10;
    int maxSize = 40;
    bool raycastTarget = false;

    // The size the text is drawn at: fontSize, or what best fit chose.
    int ResolvedFontSize() const;
};

} // namespace engine
