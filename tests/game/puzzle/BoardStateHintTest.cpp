// BoardState's hint: what a hint does with the tile of each kind of place, and where a tile that must move is sent.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/puzzle/BoardState.h"
#include "game/puzzle/PuzzlePrinters.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;
using Kind = BoardState::HintPlan::Kind;
using Plan = BoardState::HintPlan;

// Each tile has a single end, so its colour is what sets its lines apart from another's. A
// rotation of Top means unturned, the state in which the solution holds its tiles.
CellInfo Tile(C color, R type = R::RotateAndMove, bool fixed = false, D rotation = D::Top) {
    HexInfo hex;
    hex.fixed = fixed;
    hex.rotationType = type;
    hex.currentRotation = rotation;
    hex.lineColors = LineColorMap{{D::Top, color}};
    return CellInfo{hex, false};
}

// Side 2: seven places. Red belongs at 0 and 4, blue at 1, green at 5, a turn-only
// yellow at 3; 2 is an empty place and 6 a hole.
CellList Solution() {
    // The list is in board order: places 0 and 1 are the left column, 2 to 4 the middle one, 5 and
    // 6 the right one.
    return {Tile(C::Red), Tile(C::Blue),
            CellInfo{},   Tile(C::Yellow, R::RotateNoMove),
            Tile(C::Red), Tile(C::Green, R::NoRotate),
            std::nullopt};
}

// The preprocessor splits macro arguments at commas inside braces but not inside parentheses, so a
// call like this can stand in EXPECT_EQ where Plan{kind, target} could not.
Plan MakePlan(Kind kind, int target) { return {kind, target}; }

} // namespace

// Found by argument lookup, so a failure names the plan.
static void PrintTo(const BoardState::HintPlan& plan, std::ostream* out) {
    // The kind's number picks the name, so this array must keep the order of the Kind enumerators
    // and grow with them.
    const char* names[] = {"None", "InPlace", "Move", "NoPlace"};
    *out << names[static_cast<int>(plan.kind)] << " " << plan.target;
}

TEST(BoardStateHint, EachPlaceGetsThePlanItsTileAndTheSolutionCallFor) {
    const CellList solution = Solution();
    // Blue and red have traded places 0 and 1, the red upside down as well, and the yellow at 3 is
    // one step off. Places 4 and 5 are as the solution has them.
    CellList mixed = solution;
    mixed[0] = Tile(C::Blue);
    mixed[1] = Tile(C::Red, R::RotateAndMove, false, D::Bottom);
    mixed[3] = Tile(C::Yellow, R::RotateNoMove, false, D::TopRight);
    mixed[5] = Tile(C::Green, R::NoRotate);
    CellList twoReds = solution; // a third red where the solution wants none
    twoReds[2] = Tile(C::Red);
    // This blue never turns, unlike the solution's blue, and place 1 already holds its own.
    CellList stranger = solution; // a tile the solution has nowhere
    stranger[2] = Tile(C::Blue, R::NoRotate);
    // Without the freeze the blue at 0 would be sent to 1, so the empty plan expected for it comes
    // from fixed alone.
    CellList frozen = mixed;
    frozen[0] = Tile(C::Blue, R::RotateAndMove, true);
    // The reds stand at 5 and 1 while 0 and 4 both lack one; the lower index, 0, must win.
    CellList bothRedsOut = solution; // both places of red hold something else
    bothRedsOut[0] = Tile(C::Green, R::NoRotate);
    bothRedsOut[5] = Tile(C::Red);
    bothRedsOut[4] = Tile(C::Blue);
    bothRedsOut[1] = Tile(C::Red);
    CellList firstRedIn = solution; // the first place of red holds one, the second not
    firstRedIn[4] = Tile(C::Blue);
    firstRedIn[1] = Tile(C::Red);

    struct Case {
        const char* what;
        // The start is only referred to, so the lists above must outlive the cases. The solution
        // is held by value, which lets a row pass a temporary empty list.
        const CellList& start;
        CellList solution;
        int place;
        Plan plan;
    };
    const Case cases[] = {
        {"a tile whose place holds another goes to the first place that wants it", mixed, solution, 0, {Kind::Move, 1}},
        {"turned, it still goes", mixed, solution, 1, {Kind::Move, 0}},
        {"a turn-only tile turns back where it stands", mixed, solution, 3, {Kind::InPlace, 3}},
        {"a turn-only tile needs no solution", mixed, CellList{}, 3, {Kind::InPlace, 3}},
        {"a tile in its place stays", mixed, solution, 4, {Kind::InPlace, 4}},
        {"one that never turns stays too", mixed, solution, 5, {Kind::InPlace, 5}},
        {"the first of two places that lack it", bothRedsOut, solution, 5, {Kind::Move, 0}},
        {"a place that holds it already is passed over", firstRedIn, solution, 1, {Kind::Move, 4}},
        {"every place for it holds one", twoReds, solution, 2, {Kind::NoPlace, -1}},
        {"the solution has no place for it", stranger, solution, 2, {Kind::NoPlace, -1}},
        {"a frozen tile", frozen, solution, 0, {}},
        {"an empty place", mixed, solution, 2, {}},
        {"a hole", mixed, solution, 6, {}},
        {"no solution for the place", mixed, CellList{}, 0, {}},
        {"before the board", mixed, solution, -1, {}},
        {"past the board", mixed, solution, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoardState state(2, c.start);
        EXPECT_EQ(state.PlanHint(c.place, c.solution), c.plan);
        // HintTarget has no kind to report, so a tile without a place comes back as nullopt where
        // the plan says -1.
        const std::optional<int> target = c.plan.kind == Kind::Move ? std::optional<int>(c.plan.target) : std::nullopt;
        if (c.plan.kind == Kind::Move || c.plan.kind == Kind::NoPlace) {
            EXPECT_EQ(state.HintTarget(c.place, c.solution), target);
        }
        EXPECT_EQ(state.Cells(), BoardState(2, c.start).Cells()) << "asking changes nothing";
    }
}

TEST(BoardStateHint, EveryTileNotFrozenIsACandidateInBoardOrder) {
    const CellList solution = Solution();
    CellList start = solution;
    // Tiles already in their place are candidates too: this start is the solution itself.
    EXPECT_EQ(BoardState(2, start).HintCandidates(), (std::vector<int>{0, 1, 3, 4, 5}))
        << "turn-only and never-turning tiles count; the empty place and the hole do not";
    start[1] = Tile(C::Blue, R::RotateAndMove, true);
    start[5] = Tile(C::Green, R::NoRotate, true);
    EXPECT_EQ(BoardState(2, start).HintCandidates(), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE(BoardState(2, CellList(7, CellInfo{})).HintCandidates().empty());
}

TEST(BoardStateHint, ThePlanCarriedOutLeavesTheTileSolvedAndFrozen) {
    const CellList solution = Solution();
    CellList start = solution;
    start[0] = Tile(C::Blue, R::RotateAndMove, false, D::BottomLeft);
    start[1] = Tile(C::Red, R::RotateAndMove, false, D::Bottom);
    BoardState state(2, start);
    const Plan plan = state.PlanHint(1, solution);
    ASSERT_EQ(plan, MakePlan(Kind::Move, 0));
    // These steps assert because the later ones need them: the swap brings the red from 1 to 0,
    // and HintSettle must then be given the target, where the tile now stands, not the place the
    // hint was asked for.
    ASSERT_TRUE(state.HintSwap(1, plan.target));
    ASSERT_TRUE(state.HintSettle(plan.target));
    EXPECT_EQ(state.TileAt(0)->currentRotation, D::Top);
    EXPECT_TRUE(state.TileAt(0)->fixed);
    EXPECT_EQ(state.PlanHint(0, solution), Plan{}) << "a frozen tile takes no second hint";
    // The blue is still turned to BottomLeft here; a wrong turn does not stop it from counting as
    // in its place.
    EXPECT_EQ(state.PlanHint(1, solution), MakePlan(Kind::InPlace, 1)) << "the blue came to its place in the swap";
}
