// BoardGeometry: the shape of a hexagonal board of a given side (columns, board order, neighbours, socket layout).
#pragma once

#include <array>
#include <optional>

#include "engine/base/Math.h"
#include "game/puzzle/HexEnums.h"

// Column c of a board of side s holds s + c sockets up to the middle column s - 1 and
// 3s - 2 - c after it; rows count from 0 at the bottom of each column. Board order runs
// column by column from the left, each column bottom to top. Every column is centred on
// the same horizontal line, so neighbouring columns sit half a socket apart.
struct BoardPlace {
    int column = 0;
    int row = 0;
    bool operator==(const BoardPlace&) const = default;
};

class BoardGeometry {
public:
    explicit BoardGeometry(int side);

    int Side() const { return side_; }
    int Width() const { return 2 * side_ - 1; } // number of columns
    int CellCount() const { return 3 * side_ * side_ - 3 * side_ + 1; }

    static int GetBoardWidth(int side) { return 2 * side - 1; }
    static int GetColumnHeight(int col, int side);
    static int CellCount(int side) { return 3 * side * side - 3 * side + 1; }

    int ColumnHeight(int column) const { return GetColumnHeight(column, side_); }
    bool Contains(BoardPlace place) const;
    // Board index of a place; none outside the board.
    std::optional<int> Index(BoardPlace place) const;
    BoardPlace Place(int index) const; // index must be on the board

    // The neighbouring place in a board direction; none at the edge or for NoDirection.
    std::optional<BoardPlace> Neighbour(BoardPlace place, LineDirectionType direction) const;
    std::optional<int> NeighbourIndex(int index, LineDirectionType direction) const;

    // Socket layout inside a backdrop of width `backdropWidth` whose left edge is at
    // `backdropLeft`, for sockets whose sprite is `heightToWidth` times as high as wide.
    struct Layout {
        float margin; // 2% of the backdrop's width on each side
        float width;  // of one socket
        float height;
    };
    Layout SocketLayout(float backdropWidth, float heightToWidth) const;
    // Where the centre of a socket goes, relative to the backdrop's reference point.
    engine::Vec2 SocketPosition(BoardPlace place, float backdropLeft, const Layout& layout) const;

private:
    int side_;
};
