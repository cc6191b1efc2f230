// TextEqualer: the sizing of a group, shared with TextEqualerWithFlags.
#include "game/base/TextEqualer.h"

#include <algorithm>
#include <limits>

// The group is first sized when the screen that built it starts, once its texts
// have their content.
void TextEqualer::Start() { Size(); }

void TextEqualer::Update() {
    if (!equaled) Size();
}

void TextEqualer::Size() {
    equaled = true;
    SizeGroup(Texts);
}

std::optional<int> TextEqualer::SizeGroup(const std::vector<engine::Text*>& texts) {
    constexpr int kNone = std::numeric_limits<int>::max();
    int smallestFit = kNone;
    int smallestMinimum = kNone;
    std::vector<bool> hadBestFit;
    hadBestFit.reserve(texts.size());
    for (engine::Text* text : texts) {
        if (!text) continue;
        hadBestFit.push_back(text->bestFit);
        text->bestFit = true;
        // Laid out afresh: the font behind the measurer may have changed with the language.
        text->InvalidateLayout();
        const int picked = text->FontSizeUsedForBestFit(); // 0 for an empty text
        if (picked > 0) smallestFit = std::min(smallestFit, picked);
        smallestMinimum = std::min(smallestMinimum, text->minSize);
    }
    if (smallestFit == kNone) {
        // Nothing to measure yet (all empty): leave the group alone until it has words.
        size_t i = 0;
        for (engine::Text* text : texts) {
            if (text) text->bestFit = hadBestFit[i++];
        }
        return std::nullopt;
    }
    // Best fit answers in canvas units, the unit of fontSize, so there is no canvas
    // scale to divide out.
    const int size = std::max(smallestFit, smallestMinimum);
    for (engine::Text* text : texts) {
        if (!text) continue;
        text->bestFit = false;
        text->fontSize = size;
    }
    return size;
}
