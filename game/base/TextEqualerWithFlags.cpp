// TextEqualerWithFlags: the flags, and the sizing in the frame after the last report.
#include "game/base/TextEqualerWithFlags.h"

#include <algorithm>

#include "game/base/TextEqualer.h"

void TextEqualerWithFlags::ResetFlags() { TextFlags = std::vector<bool>(Texts.size(), false); }

void TextEqualerWithFlags::ReadyToUpdateFlag(const engine::Text* text) {
    if (!TextFlags) ResetFlags();
    // Members added after the flags were made start unflagged.
    TextFlags->resize(Texts.size(), false);
    const auto it = std::find(Texts.begin(), Texts.end(), text);
    if (it != Texts.end()) (*TextFlags)[static_cast<size_t>(it - Texts.begin())] = true;
    if (std::all_of(TextFlags->begin(), TextFlags->end(), [](bool flag) { return flag; })) {
        equaled = false;
        ResetFlags();
    }
}

void TextEqualerWithFlags::Update() {
    if (!TextFlags) ResetFlags();
    if (!equaled) {
        equaled = true;
        TextEqualer::SizeGroup(Texts);
    }
}
