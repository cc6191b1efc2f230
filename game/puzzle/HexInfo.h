// HexInfo: one tile of a level (its line ends, what it allows, its turn) and the arithmetic of turning.
#pragma once

#include <array>
#include <optional>

#include "game/puzzle/HexEnums.h"
#include "game/puzzle/LineColorMap.h"

// Directions come in two frames: the tile's own edges (the keys of lineColors) and the
// board directions they point in after the tile has turned. A tile whose currentRotation
// names no edge (NoDirection, or BaseSum) counts as unturned everywhere: drawing,
// lighting, the solved check and turning all treat it as Top.
struct HexInfo {
    using Ring = std::array<LineDirectionType, 6>;

    bool fixed = false;
    RotationType rotationType = RotationType::NoRotate;
    // Board direction of the tile's own Top edge.
    LineDirectionType currentRotation = LineDirectionType::NoDirection;
    // Absent when the record had no line ends at all (not even an empty map).
    std::optional<LineColorMap> lineColors{};

    // The six edges clockwise from Top, the order of turning.
    static const Ring& RealValues();
    // Place in the ring: Top 0 ... TopLeft 5; -1 for NoDirection and BaseSum.
    static int RingPosition(LineDirectionType direction);
    // The ring entry after position index, ring[(index + 1) mod 6], for any index.
    static LineDirectionType GetRealValue(int index);

    // One clockwise step of 60 degrees.
    void RotateNext();
    // The board direction in which own edge `line` now points.
    LineDirectionType GetRotatedDirection(LineDirectionType line) const;
    // The own edge that now points in board direction `line`; inverse of GetRotatedDirection.
    LineDirectionType GetOriginalDirection(LineDirectionType line) const;
    // The colour shown on board side `direction`; NoColor when there is no line end.
    LineColorType GetColor(LineDirectionType direction) const;
    // The colour this tile shows toward a tile from which it lies in `direction`
    // (its side opposite to it); NoColor when `direction` is no edge.
    LineColorType ColorFor(LineDirectionType direction) const;

    // Display angle in degrees, negative clockwise: 0 for Top down to -300 for TopLeft.
    float GetRotationAngle() const;
    static float GetRotationAngle(LineDirectionType line);
    // Clockwise steps from unturned, 0 to 5.
    int CurrentRotationNum() const;

    // Same tile: same rotationType and the same line ends on the same own edges;
    // fixed and currentRotation are not compared.
    bool IsMatch(const HexInfo& hi) const;
    bool IsMatch(const std::optional<HexInfo>& hi) const;

    bool operator==(const HexInfo& other) const = default;
};
