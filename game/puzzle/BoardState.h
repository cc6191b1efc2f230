// BoardState: a board's layout in board order and the rules of play on it: moves, lighting, solved, hints, scramble.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardMove.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/LevelInfo.h"

// What a line end shows: lit when it joins the end facing it (a tile left out of the
// solved check, educationFake, never lights its own ends), and the colour facing it,
// which a lit transparent end takes on.
struct LineEndLight {
    bool lit = false;
    LineColorType facing = LineColorType::NoColor;
    bool operator==(const LineEndLight&) const = default;
};

// The one home of the puzzle's rules. The board on screen keeps one and asks it before
// and after every drop and turn; the solver, the level generator and the level checks
// work on plain ones. A value: copying it copies the board.
class BoardState {
public:
    // Throws std::invalid_argument for a side below 1 and std::out_of_range for a list
    // shorter than the board; entries past the board are left out.
    BoardState(int side, CellList cells);
    // The level's start layout.
    explicit BoardState(const LevelInfo& level);
    // Another layout, with the same checks as the constructor; the storage is kept, and
    // the neighbour table too when the side is the same (a restart of the level).
    void Reset(int side, const CellList& cells);

    const BoardGeometry& Geometry() const { return geometry_; }
    int CellCount() const { return static_cast<int>(cells_.size()); }
    const CellList& Cells() const { return cells_; }
    // The record of a place; null for a hole or a place off the board.
    const CellInfo* At(int place) const;
    // The tile of a place; null for a hole, an empty place or a place off the board.
    const HexInfo* TileAt(int place) const;
    // The neighbouring place in a board direction; none at the board's edge.
    std::optional<int> Neighbour(int place, LineDirectionType direction) const;

    // A tile that is neither frozen nor turn-only can be picked up.
    bool CanDrag(int place) const;
    // A place takes a dropped tile unless it is a hole or holds a frozen or turn-only tile.
    bool CanDropOn(int place) const;
    // A tile that may turn and is not frozen.
    bool CanTurn(int place) const;
    bool IsLegal(const BoardMove& move) const;
    // Applies a legal move; false, and nothing changes, for any other.
    bool Apply(const BoardMove& move);

    // A hint puts a tile where the solution wants it whatever the player's rules say:
    // exchanges the records of two places (false, and nothing changes, when either is a
    // hole or off the board; a place with itself is a no-op that succeeds).
    bool HintSwap(int place, int other);
    // Turns the tile of a place back to unturned and freezes it; false without a tile.
    // A tile that never turns is only frozen.
    bool HintSettle(int place);

    // --- the hint
    // What a hint does with the tile of a place, for the level's solution in board order.
    struct HintPlan {
        enum class Kind {
            None,    // no hint here: a hole, an empty place, a frozen tile, no solution for the place
            InPlace, // the tile stays and is turned back and frozen (a turn-only tile always does)
            Move,    // the tile goes to `target` (HintTarget), turned back and frozen there
            NoPlace, // the solution has no place left for it: none at all, or each holds one
        };
        Kind kind = Kind::None;
        int target = -1; // where the tile ends: the place itself for InPlace
        bool operator==(const HintPlan&) const = default;
    };
    // The places whose tile a hint may take, in board order: every tile not frozen yet
    // (the video hint draws its tile among them).
    std::vector<int> HintCandidates() const;
    // Only asks; HintSwap and HintSettle carry the plan out.
    HintPlan PlanHint(int place, const CellList& solution) const;
    // The first place in board order whose solution tile is the one at `place` and that
    // does not hold such a tile yet; none when there is no such place.
    std::optional<int> HintTarget(int place, const CellList& solution) const;

    // --- the timed level's scramble
    // A draw of an int in [min, max), as engine::Random::Range makes it.
    using DrawRange = std::function<int(int min, int max)>;
    // Mixes a start layout with swaps and turns drawn from `draw`: holes, empty places,
    // frozen tiles stay as they are, turn-only tiles stay in place and only turn. The
    // draws come in one fixed order, so the same stream makes the same board. False, and
    // nothing changes (and nothing is drawn), when no tile may move.
    static bool Scramble(CellList& cells, const DrawRange& draw);

    // --- taking moves back
    // Off by default (the solver and the generator apply millions of moves); the board on
    // screen keeps the moves of the current play. Reset and both hint calls forget them, so
    // nothing is ever taken back past a restart or a hint.
    void KeepHistory(bool keep);
    bool CanUndo() const { return !history_.empty(); }
    // Takes the last kept move back (a swap swaps back, a turn turns back one step) and
    // returns it; none when there is nothing to take back.
    std::optional<BoardMove> Undo();
    void ForgetHistory() { history_.clear(); }

    // Whether the line end on own edge `edge` of the tile at `place` joins its neighbour.
    bool EdgeJoins(int place, LineDirectionType edge) const;
    LineEndLight Light(int place, LineDirectionType edge) const;
    // Every line end of the tile joins; holes, empty places and educationFake tiles count as solved.
    bool IsCellSolved(int place) const;
    bool IsSolved() const;
    // Line ends on the board that do not join (a measure of how far from solved).
    int UnjoinedEnds() const;

private:
    // The board direction an own edge points in: a tile that never turns points its
    // edges straight at the board.
    static LineDirectionType Pointing(const HexInfo& tile, LineDirectionType edge);
    static size_t CheckedCount(int side, size_t listed);
    void BuildNeighbours();

    BoardGeometry geometry_;
    CellList cells_;
    // By place, by LineDirectionType value; -1 where the board ends.
    std::vector<std::array<int, 8>> neighbours_;
    std::vector<BoardMove> history_;
    bool keepHistory_ = false;
};
