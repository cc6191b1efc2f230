// BoardState: a line end joins when the neighbour in the direction it points shows a joining end back.
#include "game/puzzle/BoardState.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/puzzle/LineJoin.h"

namespace {

// Holds a hexagonal board as a list of cell records beside a table of neighbouring places, both
// indexed by the same place number. The table depends on the geometry alone, so moves change only
// the records and building or resetting the board is what fills the table. A move passes the
// legality checks before it touches a record and is then kept for undo if history is on. Lighting,
// the solved check and the count of unjoined ends read the current records afresh through the
// table, so no result has to be refreshed after a move.
long long CellCountOf(int side) {
    const long long s = side;
    // Side 1 gives 1 cell, side 2 gives 12 - 6 + 1 = 7 and side 3 gives 27 - 9 + 1 = 19.
    return 3 * s * s - 3 * s + 1;
}

} // namespace

size_t BoardState::CheckedCount(int side, size_t listed) {
    // Checked before anything is built for the board, so a broken file with a huge side costs nothing.
    const long long needed = CellCountOf(side);
    if (static_cast<long long>(listed) < needed) {
        throw std::out_of_range(std::to_string(listed) + " cells listed for a board of " + std::to_string(needed));
    }
    return static_cast<size_t>(needed);
}

// The geometry is set up first, as the member order demands. The resize can only shorten the list,
// because CheckedCount throws when it is too short, and the neighbour table comes last since it
// needs both members.
BoardState::BoardState(int side, CellList cells) : geometry_(side), cells_(std::move(cells)) {
    cells_.resize(CheckedCount(side, cells_.size()));
    BuildNeighbours();
}

void BoardState::Reset(int side, const CellList& cells) {
    // The new geometry and the count are worked out before any member changes, so a refused side
    // or list leaves the old board and its history whole.
    const BoardGeometry geometry(side);
    const size_t count = CheckedCount(side, cells.size());
    cells_.assign(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(count));
    history_.clear();
    // The table knows places and not tiles, so it still holds for a new layout of the same side.
    if (side == geometry_.Side() && neighbours_.size() == count) return;
    geometry_ = geometry;
    BuildNeighbours();
}

// Numbers the places column after column through running sums of the column heights. Heights of 2,
// 3 and 2 give the starts 0, 2, 5 and 7, so row 2 of column 1 is place 4.
void BoardState::BuildNeighbours() {
    // Column by column, so the board order is not walked again for every neighbour.
    std::vector<int> columnStart(static_cast<size_t>(geometry_.Width()) + 1, 0);
    for (int c = 0; c < geometry_.Width(); ++c) {
        columnStart[static_cast<size_t>(c) + 1] = columnStart[static_cast<size_t>(c)] + geometry_.ColumnHeight(c);
    }
    neighbours_.resize(cells_.size());
    for (int c = 0; c < geometry_.Width(); ++c) {
        for (int r = 0; r < geometry_.ColumnHeight(c); ++r) {
            auto& around = neighbours_[static_cast<size_t>(columnStart[static_cast<size_t>(c)] + r)];
            // A resized table may still carry entries of the previous board. The fill also leaves
            // slots 0 and 7, which name no edge, at -1 for good.
            around.fill(-1);
            for (LineDirectionType d : HexInfo::RealValues()) {
                if (const auto n = geometry_.Neighbour({c, r}, d)) {
                    around[static_cast<size_t>(d)] = columnStart[static_cast<size_t>(n->column)] + n->row;
                }
            }
        }
    }
}

BoardState::BoardState(const LevelInfo& level) : BoardState(level.side, level.startCellsInfo) {}

// The pointer leads into cells_: after a swap it shows whatever record now lies at that place, and
// Reset may leave it dangling.
const CellInfo* BoardState::At(int place) const {
    if (place < 0 || place >= CellCount()) return nullptr;
    const auto& cell = cells_[static_cast<size_t>(place)];
    return cell ? &*cell : nullptr;
}

const HexInfo* BoardState::TileAt(int place) const {
    const CellInfo* cell = At(place);
    return cell && cell->hexInfo ? &*cell->hexInfo : nullptr;
}

std::optional<int> BoardState::Neighbour(int place, LineDirectionType direction) const {
    const auto slot = static_cast<size_t>(direction);
    // A negative direction turns into a huge slot number, so the one upper bound catches it too.
    if (place < 0 || place >= CellCount() || slot >= 8) return std::nullopt;
    const int n = neighbours_[static_cast<size_t>(place)][slot];
    return n < 0 ? std::nullopt : std::optional<int>(n);
}

bool BoardState::CanDrag(int place) const {
    const HexInfo* tile = TileAt(place);
    return tile && !tile->fixed && tile->rotationType != RotationType::RotateNoMove;
}

bool BoardState::CanDropOn(int place) const {
    // TileAt gives null both for a hole and for an empty place, and only the empty place may take
    // a tile, so the hole is ruled out first.
    if (!At(place)) return false;
    const HexInfo* tile = TileAt(place);
    return !tile || (!tile->fixed && tile->rotationType != RotationType::RotateNoMove);
}

bool BoardState::CanTurn(int place) const {
    const HexInfo* tile = TileAt(place);
    return tile && !tile->fixed && tile->rotationType != RotationType::NoRotate;
}

bool BoardState::IsLegal(const BoardMove& move) const {
    switch (move.kind) {
    // The two places are not equal partners: the first must hold a tile, the second may be empty.
    // Dropping a draggable tile on its own place is legal and is kept in the history like another
    // move.
    case BoardMove::Kind::Swap: return CanDrag(move.place) && CanDropOn(move.other);
    case BoardMove::Kind::Turn: return CanTurn(move.place);
    }
    return false;
}

bool BoardState::Apply(const BoardMove& move) {
    if (!IsLegal(move)) return false;
    if (move.kind == BoardMove::Kind::Swap) {
        // Whole records change places, so educationFake goes along with its tile.
        std::swap(cells_[static_cast<size_t>(move.place)], cells_[static_cast<size_t>(move.other)]);
    } else {
        // IsLegal has just found a tile here through CanTurn, which is why neither optional is
        // tested again.
        cells_[static_cast<size_t>(move.place)]->hexInfo->RotateNext();
    }
    if (keepHistory_) history_.push_back(move);
    return true;
}

void BoardState::KeepHistory(bool keep) {
    keepHistory_ = keep;
    if (!keep) history_.clear();
}

// Takes moves back in reverse order, so each one finds the board as it stood right after that
// move. This is why the records can be used without a new check.
std::optional<BoardMove> BoardState::Undo() {
    if (history_.empty()) return std::nullopt;
    const BoardMove move = history_.back();
    history_.pop_back();
    if (move.kind == BoardMove::Kind::Swap) {
        // Going through Apply would fail after a drop into an empty place, since the first place
        // is then empty, and it would record the undo as a new move.
        std::swap(cells_[static_cast<size_t>(move.place)], cells_[static_cast<size_t>(move.other)]);
    } else {
        // Five more steps of the six close the circle: one step back.
        HexInfo& tile = *cells_[static_cast<size_t>(move.place)]->hexInfo;
        // A tile turned from Top to TopRight passes the other four edges and ends at Top. One that
        // began at NoDirection also ends at Top, which counts as unturned just the same.
        for (int i = 0; i < 5; ++i) tile.RotateNext();
    }
    return move;
}

bool BoardState::HintSwap(int place, int other) {
    if (!At(place) || !At(other)) return false;
    // Kept moves name places, not tiles, so after this exchange they would act on the wrong
    // records.
    history_.clear();
    if (place != other) std::swap(cells_[static_cast<size_t>(place)], cells_[static_cast<size_t>(other)]);
    return true;
}

bool BoardState::HintSettle(int place) {
    if (!TileAt(place)) return false;
    history_.clear();
    HexInfo& tile = *cells_[static_cast<size_t>(place)]->hexInfo;
    if (tile.rotationType != RotationType::NoRotate) tile.currentRotation = LineDirectionType::Top;
    tile.fixed = true;
    return true;
}

std::vector<int> BoardState::HintCandidates() const {
    std::vector<int> places;
    for (int place = 0; place < CellCount(); ++place) {
        const HexInfo* tile = TileAt(place);
        // Turn-only tiles and tiles already in their right place are listed too, and PlanHint may
        // still find no place for a listed tile.
        if (tile && !tile->fixed) places.push_back(place);
    }
    return places;
}

BoardState::HintPlan BoardState::PlanHint(int place, const CellList& solution) const {
    const CellInfo* here = At(place);
    const HexInfo* tile = TileAt(place);
    if (!here || !tile || tile->fixed) return {};
    // A tile that only turns has its place already: it only turns back.
    if (tile->rotationType == RotationType::RotateNoMove) return {HintPlan::Kind::InPlace, place};
    const size_t at = static_cast<size_t>(place);
    if (at >= solution.size() || !solution[at]) return {};
    // This must come before the search: HintTarget passes over places that already hold their
    // tile, so a tile at home would be sent off to the place of an identical one.
    if (here->IsMatchInfo(*solution[at])) return {HintPlan::Kind::InPlace, place};
    if (const std::optional<int> target = HintTarget(place, solution)) return {HintPlan::Kind::Move, *target};
    return {HintPlan::Kind::NoPlace, -1};
}

std::optional<int> BoardState::HintTarget(int place, const CellList& solution) const {
    const CellInfo* here = At(place);
    if (!here) return std::nullopt;
    for (size_t i = 0; i < solution.size() && i < cells_.size(); ++i) {
        const auto& entry = solution[i];
        if (!entry || !here->IsMatchInfo(*entry)) continue;
        const CellInfo* there = At(static_cast<int>(i));
        // With identical tiles wanted at places 2 and 5 and one already lying at 2, the answer is
        // 5.
        if (!there || !there->IsMatchInfo(*entry)) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool BoardState::Scramble(CellList& cells, const DrawRange& draw) {
    const int n = static_cast<int>(cells.size());
    // Only tiles that may move are drawn for the swaps: holes, empty places, frozen
    // tiles and tiles that only turn stay where they are, so no draw is ever wasted.
    std::vector<int> movable;
    std::vector<int> turnOnly;
    for (int i = 0; i < n; ++i) {
        const auto& cell = cells[static_cast<size_t>(i)];
        if (!cell || !cell->hexInfo || cell->hexInfo->fixed) continue;
        (cell->hexInfo->rotationType == RotationType::RotateNoMove ? turnOnly : movable).push_back(i);
    }
    if (movable.empty()) return false;
    // A fresh draw before every turn makes fewer turns likelier than one draw would.
    auto turnAtRandom = [&draw](HexInfo& tile) {
        if (tile.rotationType == RotationType::NoRotate) return;
        // The limit is drawn again at each test: draws of 3 and then 1 give one turn. A draw is at
        // most 5, so there are never more than five turns.
        for (int k = 0; k < draw(0, 6); ++k) tile.RotateNext();
    };
    for (int i : turnOnly) turnAtRandom(*cells[static_cast<size_t>(i)]->hexInfo);
    const int m = static_cast<int>(movable.size());
    for (int round = 0; round < n; ++round) {
        // Two separate statements fix which draw comes first. Both may pick the same place, and
        // then its tile is turned twice and stays.
        const int i = movable[static_cast<size_t>(draw(0, m))];
        const int j = movable[static_cast<size_t>(draw(0, m))];
        turnAtRandom(*cells[static_cast<size_t>(i)]->hexInfo);
        turnAtRandom(*cells[static_cast<size_t>(j)]->hexInfo);
        std::swap(cells[static_cast<size_t>(i)], cells[static_cast<size_t>(j)]);
    }
    return true;
}

LineDirectionType BoardState::Pointing(const HexInfo& tile, LineDirectionType edge) {
    return tile.rotationType == RotationType::NoRotate ? edge : tile.GetRotatedDirection(edge);
}

bool BoardState::EdgeJoins(int place, LineDirectionType edge) const {
    const HexInfo* tile = TileAt(place);
    if (!tile || !tile->lineColors) return false;
    const LineColorType own = tile->lineColors->Find(edge).value_or(LineColorType::NoColor);
    const LineDirectionType pointing = Pointing(*tile, edge);
    const auto neighbour = Neighbour(place, pointing);
    const HexInfo* other = neighbour ? TileAt(*neighbour) : nullptr;
    if (!other) return false;
    // ColorFor flips the direction itself, so it gets the one the edge points in. An own Top edge
    // turned one step points TopRight (3) and meets the neighbour's BottomLeft side (7 - 3 = 4).
    return LineEndsJoin(own, other->ColorFor(pointing));
}

LineEndLight BoardState::Light(int place, LineDirectionType edge) const {
    const CellInfo* cell = At(place);
    if (!cell || cell->educationFake || !cell->hexInfo || !cell->hexInfo->lineColors) return {};
    const HexInfo& tile = *cell->hexInfo;
    const LineDirectionType pointing = Pointing(tile, edge);
    const auto neighbour = Neighbour(place, pointing);
    // The neighbour's educationFake is not asked about, so such a tile can still light the ends
    // that face it.
    const HexInfo* other = neighbour ? TileAt(*neighbour) : nullptr;
    if (!other) return {};
    // The join rule of EdgeJoins, with the facing colour kept for the look.
    const LineColorType facing = other->ColorFor(pointing);
    return {LineEndsJoin(tile.lineColors->Find(edge).value_or(LineColorType::NoColor), facing), facing};
}

bool BoardState::IsCellSolved(int place) const {
    // At gives null for a hole as well, which counts as solved, so a place off the board has to be
    // refused beforehand.
    if (place < 0 || place >= CellCount()) return false;
    const CellInfo* cell = At(place);
    if (!cell || cell->educationFake || !cell->hexInfo || !cell->hexInfo->lineColors) return true;
    for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
        (void)colour;
        if (!EdgeJoins(place, edge)) return false;
    }
    return true;
}

bool BoardState::IsSolved() const {
    for (int i = 0; i < CellCount(); ++i) {
        if (!IsCellSolved(i)) return false;
    }
    return true;
}

// Skips the same places as IsCellSolved, so the count is 0 exactly when IsSolved is true. Two
// facing ends that do not join count twice, once from each tile.
int BoardState::UnjoinedEnds() const {
    int unjoined = 0;
    for (int i = 0; i < CellCount(); ++i) {
        const CellInfo* cell = At(i);
        if (!cell || cell->educationFake || !cell->hexInfo || !cell->hexInfo->lineColors) continue;
        for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
            (void)colour;
            unjoined += EdgeJoins(i, edge) ? 0 : 1;
        }
    }
    return unjoined;
}
