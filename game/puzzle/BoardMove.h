// BoardMove: one thing a player does to a board: drag a tile onto another place, or turn one tile a step.
#pragma once

// Drags swap: the tile at `place` goes to `other` and whatever stood there (a tile or an
// empty place) comes back to `place`. A turn is one clockwise step of 60 degrees.
struct BoardMove {
    enum class Kind { Swap, Turn };
    Kind kind = Kind::Turn;
    int place = 0;
    int other = -1; // Swap only: the place the tile is dropped on

    static BoardMove Swap(int from, int onto) { return {Kind::Swap, from, onto}; }
    static BoardMove Turn(int at) { return {Kind::Turn, at, -1}; }

    bool operator==(const BoardMove&) const = default;
};
