// LineColorMap: a tile's line ends by its own edge, kept in the order they were added.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "game/puzzle/HexEnums.h"

// The order matters: pieces set up their line images in it and the saved game writes
// it back as it was read. There are at most eight keys (every LineDirectionType once),
// so the entries live inline and copying a tile never allocates.
class LineColorMap {
public:
    using Entry = std::pair<LineDirectionType, LineColorType>;

    LineColorMap() = default;
    // For hand-written tiles; an edge given twice keeps its first colour.
    LineColorMap(std::initializer_list<Entry> entries);

    // Appends a line end. False, and nothing changes, when the edge has one already or
    // is no value of LineDirectionType.
    // Inline, as a level reader adds some four hundred line ends.
    bool Add(LineDirectionType edge, LineColorType color) {
        const auto value = static_cast<std::int32_t>(edge);
        if (value < 0 || value > static_cast<std::int32_t>(LineDirectionType::BaseSum) || Contains(edge) ||
            count_ == entries_.size()) {
            return false;
        }
        entries_[count_++] = {edge, color};
        return true;
    }
    std::optional<LineColorType> Find(LineDirectionType edge) const {
        for (const auto& [key, color] : *this) {
            if (key == edge) return color;
        }
        return std::nullopt;
    }
    bool Contains(LineDirectionType edge) const { return Find(edge).has_value(); }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + count_; }

    // Same line ends in the same order.
    bool operator==(const LineColorMap& other) const;

private:
    std::array<Entry, 8> entries_{};
    std::uint8_t count_ = 0;
};
