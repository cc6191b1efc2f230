// HeadingFit: one line if the heading fits shrunk to its floor, else two balanced lines.
#include "game/topbar/HeadingFit.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace {

// A hair of slack, as best fit allows, so a measure exactly on the edge fits.
constexpr float kSlack = 0.01f;

// The first character of a UTF-8 text (a whole code point).
std::string_view FirstCharacter(std::string_view text) {
    if (text.empty()) return text;
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return text.substr(0, length);
}

} // namespace

void HeadingFit::LateUpdate() {
    if (!text) return;
    const engine::TextMeasurer* measurer = engine::TextMeasurer::Current();
    if (fitted_ && fittedText_ == text->text && fittedFont_ == text->font && fittedWith_ == measurer) return;
    Fit();
}

void HeadingFit::Fit() {
    if (!text) return;
    engine::TextMeasurer* measurer = engine::TextMeasurer::Current();
    fitted_ = true;
    fittedText_ = text->text;
    fittedFont_ = text->font;
    fittedWith_ = measurer;
    lines_ = 1;

    // The size is worked out here and then fixed (best fit off): best fit in the narrowed
    // box of two lines could otherwise pick a larger size on three.
    engine::Node& node = text->GetNode();
    node.Rect().sizeDelta = room;
    text->wrap = false;
    text->bestFit = false;
    text->maxSize = styleSize;
    text->minSize = FloorSize();
    text->fontSize = styleSize;
    if (!measurer || text->text.empty()) return;
    const std::string_view words = text->text;
    auto measure = [&](int size, float wrapWidth, std::string_view what) {
        return measurer->Measure(text->font, size, what, wrapWidth, text->lineSpacing);
    };
    // One line in the whole room, shrunk as far as the floor.
    if (measure(FloorSize(), 0, words).x <= room.x + kSlack) {
        text->fontSize = engine::Text::BestFitSize(*measurer, text->font, words, room, FloorSize(), styleSize, false,
                                                   text->lineSpacing);
        return;
    }

    // Two lines: the largest size at which wrapping in the room gives no more than two.
    const std::string first(FirstCharacter(words));
    const std::string twoLines = first + "\n" + first;
    for (int size = styleSize; size >= FloorSize(); --size) {
        const engine::Vec2 wrapped = measure(size, room.x, words);
        const float twoLinesHigh = measure(size, 0, twoLines).y;
        if (wrapped.y > twoLinesHigh + kSlack || wrapped.y > room.y + kSlack || wrapped.x > room.x + kSlack) continue;
        // The narrowest width that still keeps the words on two lines balances them.
        int lo = 1, hi = static_cast<int>(room.x);
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const engine::Vec2 m = measure(size, static_cast<float>(mid), words);
            if (m.y <= wrapped.y + kSlack && m.x <= static_cast<float>(mid) + kSlack) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        // A little wider than that, where the break stays the same, so that the letters
        // drawn at a screen's pixel size (a hair wider or narrower) break there too.
        const float narrowest = static_cast<float>(lo);
        const float widest = measure(size, narrowest, words).x;
        float width = narrowest;
        for (const float slack : {narrowest * 0.04f + 4, narrowest * 0.02f + 2}) {
            const float wider = std::min(room.x, narrowest + slack);
            const engine::Vec2 m = measure(size, wider, words);
            if (std::abs(m.x - widest) < 0.5f && std::abs(m.y - wrapped.y) < 0.5f) {
                width = wider;
                break;
            }
        }
        node.Rect().sizeDelta = {width, room.y};
        text->wrap = true;
        text->fontSize = size;
        lines_ = 2;
        return;
    }
    // Too long even for two lines at the floor: wrapped in the room, at the floor.
    text->wrap = true;
    text->fontSize = FloorSize();
    lines_ = 2;
    engine::Log::Warning("Text fit: \"" + text->text + "\" does not fit on two lines");
}
