// Text: a UTF-8 label over its node's rectangle, with alignment, wrapping and best fit.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {

class TextMeasurer;

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
public:
    std::string text;
    std::string font;  // font resource ("Fonts/Skranji"); empty is the default font
    int fontSize = 40; // canvas units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool wrap = true; // wrap at the rectangle's width
    // Wrapped lines come out about even (no lone last word where a break avoids
    // it); off fills each line as far as it goes.
    bool balance = true;
    bool underline = false; // each drawn line underlined along its own width (links)
    float lineSpacing = 1;
    bool bestFit = false; // pick the largest size in [minSize, maxSize] that fits the rectangle
    int minSize = 10;
    int maxSize = 40;
    bool raycastTarget = false;
    // The sticker look of the art guide, drawn by the renderer round the same
    // letters: an outline (button labels) and a drop shadow (light text on the
    // backdrop). Both fade with the text; a width or an alpha of 0 draws none.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0; // canvas units
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, -4}; // canvas units, y up

    // The size the text is drawn at: fontSize, or what best fit chose. Best fit is
    // worked out with TextMeasurer::Current() for the node's rectangle and kept until
    // the text, font, rectangle, sizes, wrapping or measurer change.
    int ResolvedFontSize() const;
    // The size the last layout used, as a text-sizing group asks for it: 0 when there
    // is nothing to lay out (empty text), else ResolvedFontSize().
    int FontSizeUsedForBestFit() const;
    // Forgets the kept best-fit size (the font behind the measurer changed).
    void InvalidateLayout() { cacheValid_ = false; }

    // The largest size in [minSize, maxSize] at which `text` fits inside `box`
    // (wrapped at box.x when `wrap`), by binary search; minSize when none fits.
    // Sizes below 1 count as 1; a maxSize below minSize counts as minSize.
    static int BestFitSize(TextMeasurer& measurer, std::string_view font, std::string_view text, Vec2 box, int minSize,
                           int maxSize, bool wrap, float lineSpacing);

private:
    // What the kept size was worked out for.
    mutable std::string cacheText_, cacheFont_;
    mutable Vec2 cacheBox_;
    mutable int cacheMin_ = 0, cacheMax_ = 0, cacheSize_ = 0;
    mutable float cacheSpacing_ = 0;
    mutable const TextMeasurer* cacheMeasurer_ = nullptr;
    mutable bool cacheWrap_ = false;
    mutable bool cacheValid_ = false;
};

} // namespace engine
