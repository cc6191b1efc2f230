// BoardGeometry: the neighbour table differs between the left half, the middle column and the right half.
#include "game/puzzle/BoardGeometry.h"

#include <stdexcept>
#include <string>

BoardGeometry::BoardGeometry(int side) : side_(side) {
    if (side < 1) throw std::invalid_argument("a board needs a side of at least 1, not " + std::to_string(side));
}

int BoardGeometry::GetColumnHeight(int col, int side) {
    // Grows by one per column up to the middle (2s - 1 sockets), then shrinks by one.
    return col <= side - 1 ? side + col : 3 * side - 2 - col;
}

bool BoardGeometry::Contains(BoardPlace place) const {
    return place.column >= 0 && place.column < Width() && place.row >= 0 && place.row < ColumnHeight(place.column);
}

std::optional<int> BoardGeometry::Index(BoardPlace place) const {
    if (!Contains(place)) return std::nullopt;
    int index = 0;
    for (int c = 0; c < place.column; ++c) index += ColumnHeight(c);
    return index + place.row;
}

BoardPlace BoardGeometry::Place(int index) const {
    if (index < 0 || index >= CellCount()) {
        throw std::out_of_range("board index " + std::to_string(index) + " is not on a board of side " +
                                std::to_string(side_));
    }
    int column = 0;
    while (index >= ColumnHeight(column)) index -= ColumnHeight(column++);
    return {column, index};
}

std::optional<BoardPlace> BoardGeometry::Neighbour(BoardPlace p, LineDirectionType direction) const {
    const int middle = side_ - 1;
    // Row offsets toward the column on the left and on the right: a taller column next
    // door sits half a socket lower, so its rows are one higher for the same height.
    const int leftUp = p.column > middle ? 1 : 0;  // (c-1) is shorter than c only right of the middle
    const int rightUp = p.column < middle ? 1 : 0; // (c+1) is taller than c only left of the middle
    BoardPlace n = p;
    switch (direction) {
    case LineDirectionType::Top: n = {p.column, p.row + 1}; break;
    case LineDirectionType::Bottom: n = {p.column, p.row - 1}; break;
    case LineDirectionType::TopLeft: n = {p.column - 1, p.row + leftUp}; break;
    case LineDirectionType::BottomLeft: n = {p.column - 1, p.row - 1 + leftUp}; break;
    case LineDirectionType::TopRight: n = {p.column + 1, p.row + rightUp}; break;
    case LineDirectionType::BottomRight: n = {p.column + 1, p.row - 1 + rightUp}; break;
    default: return std::nullopt;
    }
    if (!Contains(n)) return std::nullopt;
    return n;
}

std::optional<int> BoardGeometry::NeighbourIndex(int index, LineDirectionType direction) const {
    const auto n = Neighbour(Place(index), direction);
    return n ? Index(*n) : std::nullopt;
}

BoardGeometry::Layout BoardGeometry::SocketLayout(float backdropWidth, float heightToWidth) const {
    const float margin = 0.02f * backdropWidth;
    // 2s - 1 columns, 0.75 of a socket apart, plus one whole socket.
    const float width = (backdropWidth - 2 * margin) / (1.5f * static_cast<float>(side_) - 0.5f);
    return {margin, width, width * heightToWidth};
}

engine::Vec2 BoardGeometry::SocketPosition(BoardPlace place, float backdropLeft, const Layout& layout) const {
    const float s = static_cast<float>(side_);
    const float h = static_cast<float>(ColumnHeight(place.column));
    const float x = backdropLeft + layout.margin + layout.width / 2 +
                    0.75f * layout.width * static_cast<float>(place.column);
    const float y = layout.height * ((1 - s) / 2 + (s - h) / 2 + static_cast<float>(place.row));
    return {x, y};
}
