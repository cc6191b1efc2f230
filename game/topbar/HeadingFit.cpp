// HeadingFit: one line if the heading fits shrunk to its floor, else two balanced lines.
#include "game/topbar/HeadingFit.h"

#include <algorithm>
#include <cmath>
#include <string>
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

// How much wider than the even break a break after a mark or a particle may make the longer line.
constexpr float kNaturalBreakSlack = 1.3f;

// After these a line of Japanese may end well: the marks, and the particles that close a phrase.
bool EndsAPhrase(std::string_view character) {
    static constexpr std::string_view kEnds[] = {"、", "。", "！", "？", "・", "の", "を",
                                                 "は", "が", "に", "で", "と", "も"};
    for (std::string_view end : kEnds) {
        if (character == end) return true;
    }
    return false;
}

// The box width at which wrapping breaks `words` into two lines right after a mark or a
// particle, the most even such break whose longer line is no wider than `limit`; 0 when none.
template <class Measure>
float NaturalBreakWidth(std::string_view words, int size, float limit, const Measure& measure) {
    float best = 0, bestLonger = 0;
    size_t previous = 0;
    for (size_t at = FirstCharacter(words).size(); at < words.size();) {
        const std::string_view before = words.substr(previous, at - previous);
        const std::string_view next = FirstCharacter(words.substr(at));
        if (EndsAPhrase(before)) {
            const float head = measure(size, 0, words.substr(0, at)).x;
            const float tail = measure(size, 0, words.substr(at)).x;
            const float headAndNext = measure(size, 0, words.substr(0, at + next.size())).x;
            const float longer = std::max(head, tail);
            // Wrapping stops the first line there only if the next character would not fit.
            if (longer <= limit && longer + 1 < headAndNext && (best == 0 || longer < bestLonger)) {
                // A little room for the screen's pixel sizes, less than the next character.
                const float width = std::min(longer + 4, (longer + headAndNext) / 2);
                const engine::Vec2 check = measure(size, width, words);
                const engine::Vec2 two =
                    measure(size, 0, std::string(words.substr(0, at)) + "\n" + std::string(words.substr(at)));
                if (std::abs(check.x - longer) < 0.5f && std::abs(check.y - two.y) < 0.5f) {
                    best = width;
                    bestLonger = longer;
                }
            }
        }
        previous = at;
        at += next.size();
    }
    return best;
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
        if (words.find(' ') == std::string_view::npos) {
            // Japanese breaks between any two characters, so the even break may fall inside
            // a word; after a mark or a particle reads better, when it is not much less even.
            const float natural = NaturalBreakWidth(words, size, narrowest * kNaturalBreakSlack, measure);
            if (natural > 0 && natural <= room.x) width = natural;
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
