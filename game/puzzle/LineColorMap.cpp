// LineColorMap: the insertion-ordered map of a tile's line ends.
#include "game/puzzle/LineColorMap.h"

#include <algorithm>

LineColorMap::LineColorMap(std::initializer_list<Entry> entries) {
    for (const auto& [edge, color] : entries) Add(edge, color);
}

bool LineColorMap::Add(LineDirectionType edge, LineColorType color) {
    if (EnumName(edge).empty() || Contains(edge) || count_ == entries_.size()) return false;
    entries_[count_++] = {edge, color};
    return true;
}

std::optional<LineColorType> LineColorMap::Find(LineDirectionType edge) const {
    for (const auto& [key, color] : *this) {
        if (key == edge) return color;
    }
    return std::nullopt;
}

bool LineColorMap::operator==(const LineColorMap& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}
