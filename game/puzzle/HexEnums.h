// HexEnums: the tile enumerations (edges, line colours, what a tile allows) and their file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The six edges of a flat-topped hexagon, which are also the six directions from a
// socket to its neighbours. A direction and its opposite add up to BaseSum.
enum class LineDirectionType : std::int32_t {
    NoDirection = 0,
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    BottomLeft = 4,
    Bottom = 5,
    BottomRight = 6,
    BaseSum = 7,
};

// NoColor: no line end. Transparent: a wildcard end that joins any coloured end.
enum class LineColorType : std::int32_t {
    NoColor = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    Blue = 4,
    Orange = 5,
    Purpur = 6,
    Black = 7,
    Transparent = 8,
};

// What the player may do with a tile that is not fixed.
enum class RotationType : std::int32_t {
    NoRotate = 0,     // moves, never turns
    RotateNoMove = 1, // turns, never moves
    RotateAndMove = 2,
};

// True for the six edges; NoDirection and BaseSum name no edge.
constexpr bool IsEdge(LineDirectionType direction) {
    return direction >= LineDirectionType::TopLeft && direction <= LineDirectionType::BottomRight;
}
// The edge across the tile (7 - d); NoDirection for anything that is not an edge.
LineDirectionType Opposite(LineDirectionType direction);

// The name a level file uses for a value; empty for a number outside the enumeration.
std::string_view EnumName(LineDirectionType value);
std::string_view EnumName(LineColorType value);
std::string_view EnumName(RotationType value);

// A value by its exact name or by its decimal number ("2" is Top). Only values of the
// enumeration are accepted, so nothing outside it ever reaches a record.
template <class E>
std::optional<E> ParseEnum(std::string_view text);

// What a value of the enumeration is called in error messages ("direction").
template <class E>
std::string_view EnumKind();
