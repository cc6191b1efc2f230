// LineColorMap: the insertion-ordered map of a tile's line ends.
#include "game/puzzle/LineColorMap.h"

#include <algorithm>

LineColorMap::LineColorMap(std::initializer_list<Entry> entries) {
    for (const auto& [edge, color] : entries) Add(edge, color);
}

bool LineColorMap::operator==(const LineColorMap& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}
