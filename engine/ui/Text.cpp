// Text: best fit by binary search over whole sizes, kept until what it depends on changes.
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

int Text::BestFitSize(TextMeasurer& measurer, std::string_view font, std::string_view text, Vec2 box, int minSize,
                      int maxSize, bool wrap, float lineSpacing) {
    const int lo = std::max(minSize, 1);
    const int hi = std::max(maxSize, lo);
    // A hair of slack so a measure that lands exactly on the edge counts as fitting.
    constexpr float kSlack = 0.01f;
    auto fits = [&](int size) {
        const Vec2 m = measurer.Measure(font, size, text, wrap ? box.x : 0, lineSpacing);
        return m.x <= box.x + kSlack && m.y <= box.y + kSlack;
    };
    if (fits(hi)) return hi;
    if (!fits(lo)) return lo;
    // fits(a) holds and fits(b + 1) does not.
    int a = lo, b = hi - 1;
    while (a < b) {
        const int mid = a + (b - a + 1) / 2;
        if (fits(mid)) {
            a = mid;
        } else {
            b = mid - 1;
        }
    }
    return a;
}

int Text::ResolvedFontSize() const {
    if (!bestFit) return fontSize;
    TextMeasurer* measurer = TextMeasurer::Current();
    if (!measurer || text.empty()) return std::max(maxSize, std::max(minSize, 1));
    const Vec2 box = GetNode().Size();
    if (cacheValid_ && cacheMeasurer_ == measurer && cacheBox_ == box && cacheMin_ == minSize && cacheMax_ == maxSize &&
        cacheWrap_ == wrap && cacheSpacing_ == lineSpacing && cacheText_ == text && cacheFont_ == font) {
        return cacheSize_;
    }
    cacheSize_ = BestFitSize(*measurer, font, text, box, minSize, maxSize, wrap, lineSpacing);
    cacheText_ = text;
    cacheFont_ = font;
    cacheBox_ = box;
    cacheMin_ = minSize;
    cacheMax_ = maxSize;
    cacheWrap_ = wrap;
    cacheSpacing_ = lineSpacing;
    cacheMeasurer_ = measurer;
    cacheValid_ = true;
    return cacheSize_;
}

int Text::FontSizeUsedForBestFit() const { return text.empty() ? 0 : ResolvedFontSize(); }

} // namespace engine
