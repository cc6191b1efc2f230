// LevelGenerator: shape, links, colours and tiles of a solved board, then turns and drags that scramble it.
#include "tools/levelgen/LevelGenerator.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/Random.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/LevelSolver.h"

namespace {

using D = LineDirectionType;
using C = LineColorType;

// DrawColours shuffles a copy and keeps the first recipe.colors entries, so a recipe can ask for
// at most seven distinct colours.
constexpr std::array<C, 7> kColours{C::Red, C::Green, C::Yellow, C::Blue, C::Orange, C::Purpur, C::Black};
// Directions that reach each neighbouring pair once: the other three are their opposites.
constexpr std::array<D, 3> kForward{D::Top, D::TopRight, D::BottomRight};
// Retries come from the same random stream, so they are as repeatable as the first try.
constexpr int kAttempts = 500;

// A Hole has no cell at all, Empty is a cell without a tile, Fake is a tile without lines, and
// Real is a tile that takes part in the network.
enum class Role { Hole, Empty, Fake, Real };

// Two facing line ends of neighbouring tiles; `a` looks at `b` in direction `fromA`.
struct Link {
    int a = 0;
    D fromA = D::Top;
    int b = 0;
    C atA = C::NoColor;
    C atB = C::NoColor;
};

// Builds one level by making a solved board first and scrambling a copy of it. Each try draws
// roles for the places, links between puzzle tiles and colours for the links, turns these into
// cells, then applies turns and swaps and asks the solver whether the start can be brought back.
// All draws come from rng_ in a fixed sequence, so adding, removing or reordering one changes the
// levels that existing seeds give.
class Builder {
public:
    // The recipe and title are kept by reference and must outlive the builder. Members are
    // initialised in the order they are declared: geometry_ has to precede count_, and count_ has
    // to precede neighbours_.
    Builder(const LevelRecipe& recipe, const std::string& title)
        : recipe_(recipe),
          title_(title),
          geometry_(recipe.side),
          rng_(recipe.seed),
          count_(geometry_.CellCount()),
          neighbours_(count_) {
        for (int i = 0; i < count_; ++i) {
            for (const D d : HexInfo::RealValues()) {
                if (const auto n = geometry_.NeighbourIndex(i, d)) neighbours_[i].push_back(*n);
            }
        }
    }

    // An empty result from Try means bad luck and leads to another try. A GenerationError thrown
    // inside Try passes straight through, because it marks a problem that another draw would not
    // cure.
    LevelInfo Build() {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (auto level = Try()) return std::move(*level);
        }
        throw GenerationError(title_ + ": no layout in " + std::to_string(kAttempts) +
                              " tries; the last one failed because " + why_);
    }

private:
    // Callers use the result as an index or compare it with a weight, relying on 0 to n - 1; n
    // must be above zero.
    int Pick(int n) { return rng_.Range(0, n); }
    template <class T>
    const T& PickFrom(const std::vector<T>& items) {
        // The list must not be empty; callers check that first or know it from how the list was
        // built.
        return items[Pick(static_cast<int>(items.size()))];
    }

    template <class T>
    void Shuffle(std::vector<T>& items) {
        // A Fisher-Yates shuffle from the end down. It is driven by rng_ alone, whereas
        // std::shuffle may order items differently from one standard library to another.
        for (int i = static_cast<int>(items.size()) - 1; i > 0; --i) std::swap(items[i], items[Pick(i + 1)]);
    }

    bool Refuse(std::string why) {
        why_ = std::move(why);
        return false;
    }
    std::optional<LevelInfo> Fail(std::string why) {
        why_ = std::move(why);
        return std::nullopt;
    }

    // The place across the board's centre; holes come in such pairs so the board keeps its balance.
    int Mirror(int index) const {
        const BoardPlace p = geometry_.Place(index);
        // In a board 5 columns wide, column 0 with height 3 and row 0 maps to column 4, row 2. The
        // height of the starting column is used for the opposite one, so the two must be equally
        // tall.
        return *geometry_.Index({geometry_.Width() - 1 - p.column, geometry_.ColumnHeight(p.column) - 1 - p.row});
    }

    // Floods from the first place that is not a hole and compares the number reached with the
    // number of such places; they differ as soon as one place is cut off.
    bool Connected(const std::vector<Role>& roles) const {
        std::vector<bool> seen(count_, false);
        std::vector<int> todo;
        int active = 0;
        for (int i = 0; i < count_; ++i) {
            if (roles[i] == Role::Hole) continue;
            ++active;
            if (todo.empty() && !seen[i]) {
                todo.push_back(i);
                seen[i] = true;
            }
        }
        int reached = 0;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            ++reached;
            for (const int n : neighbours_[i]) {
                if (roles[n] == Role::Hole || seen[n]) continue;
                seen[n] = true;
                todo.push_back(n);
            }
        }
        return reached == active;
    }

    // Holes, then a connected region of puzzle tiles; what is left over becomes empty
    // places and blank decoration.
    bool DrawShape(std::vector<Role>& roles) {
        roles.assign(count_, Role::Real);
        const int centre = *geometry_.Index({recipe_.side - 1, recipe_.side - 1});
        // The centre is its own mirror image, so it takes the odd hole: 5 holes are the centre and
        // two pairs.
        if (recipe_.holes % 2 == 1) roles[centre] = Role::Hole;
        for (int k = 0; k < recipe_.holes / 2; ++k) {
            std::vector<int> candidates;
            for (int i = 0; i < count_; ++i) {
                // Leaving out a place that mirrors onto itself makes each round add exactly two
                // holes, which keeps the total at recipe_.holes.
                if (roles[i] != Role::Hole && Mirror(i) != i) candidates.push_back(i);
            }
            if (candidates.empty()) return Refuse("the board has no room for the holes");
            const int i = PickFrom(candidates);
            roles[i] = roles[Mirror(i)] = Role::Hole;
        }
        if (!Connected(roles)) return Refuse("the holes cut the board apart");

        std::vector<int> active;
        for (int i = 0; i < count_; ++i) {
            if (roles[i] != Role::Hole) active.push_back(i);
        }
        // With 19 places left after the holes, 2 empty and 3 decorative ones, 14 puzzle tiles
        // remain.
        const int real = static_cast<int>(active.size()) - recipe_.empty - recipe_.fakes;
        // The number of holes is the same in each try, so this count is too and a retry could not
        // help. Two tiles are the least that can form a link.
        if (real < 2) {
            throw GenerationError(title_ + ": " + std::to_string(active.size()) + " places leave " +
                                  std::to_string(real) + " puzzle tiles after the empty places and decoration");
        }
        std::vector<bool> inRegion(count_, false);
        std::vector<bool> onFrontier(count_, false);
        std::vector<int> frontier;
        // Adds a place to the region and lists its free neighbours. The onFrontier flag keeps a
        // place from being listed twice, which would raise its chance of being picked and could
        // add it to the region twice.
        auto grow = [&](int place) {
            inRegion[place] = true;
            for (const int n : neighbours_[place]) {
                if (roles[n] == Role::Hole || inRegion[n] || onFrontier[n]) continue;
                onFrontier[n] = true;
                frontier.push_back(n);
            }
        };
        grow(PickFrom(active));
        // Starts at 1 because the first place has been grown already; the region ends with exactly
        // `real` places.
        for (int size = 1; size < real; ++size) {
            if (frontier.empty()) return Refuse("the puzzle tiles cannot be joined into one board");
            const int k = Pick(static_cast<int>(frontier.size()));
            const int place = frontier[k];
            frontier.erase(frontier.begin() + k);
            grow(place);
        }
        std::vector<int> rest;
        for (const int i : active) {
            if (!inRegion[i]) rest.push_back(i);
        }
        Shuffle(rest);
        for (std::size_t k = 0; k < rest.size(); ++k) {
            // The shuffled rest holds recipe_.empty + recipe_.fakes places, so filling the empty
            // ones first leaves exactly the wanted number of fakes.
            roles[rest[k]] = static_cast<int>(k) < recipe_.empty ? Role::Empty : Role::Fake;
        }
        return true;
    }

    // A random spanning tree ties every puzzle tile into one network; other neighbouring
    // pairs join it by chance.
    std::vector<Link> DrawLinks(const std::vector<Role>& roles) {
        std::vector<Link> candidates;
        for (int i = 0; i < count_; ++i) {
            if (roles[i] != Role::Real) continue;
            for (const D d : kForward) {
                const auto j = geometry_.NeighbourIndex(i, d);
                if (j && roles[*j] == Role::Real) candidates.push_back({i, d, *j});
            }
        }
        // Links are accepted in list order below, so this shuffle is what makes the tree random.
        Shuffle(candidates);
        std::vector<int> parent(count_);
        std::iota(parent.begin(), parent.end(), 0);
        // Finds the representative of a group, halving the path on the way: with 1 -> 2 -> 3 and 3
        // as the root, asking for 1 makes 1 point straight at 3.
        auto root = [&](int i) {
            while (parent[i] != i) i = parent[i] = parent[parent[i]];
            return i;
        };
        std::vector<Link> links;
        for (const Link& link : candidates) {
            const int ra = root(link.a);
            const int rb = root(link.b);
            // A link between two separate groups is always kept, which yields the spanning tree.
            // One that would close a loop is kept with a chance of recipe_.links percent: 0 leaves
            // the bare tree, 100 keeps every neighbouring pair.
            if (ra != rb) {
                parent[ra] = rb;
                links.push_back(link);
            } else if (Pick(100) < recipe_.links) {
                links.push_back(link);
            }
        }
        return links;
    }

    // Colours grow outward from one seed link each, so every colour runs as a connected
    // stretch of lines instead of confetti.
    bool DrawColours(std::vector<Link>& links) {
        const int n = static_cast<int>(links.size());
        if (n < recipe_.colors) {
            return Refuse(std::to_string(n) + " links cannot show " + std::to_string(recipe_.colors) + " colours");
        }
        std::vector<C> palette(kColours.begin(), kColours.end());
        Shuffle(palette);
        palette.resize(recipe_.colors);

        std::vector<std::vector<int>> linksAt(count_);
        for (int k = 0; k < n; ++k) {
            linksAt[links[k].a].push_back(k);
            linksAt[links[k].b].push_back(k);
        }
        std::vector<C> colour(n, C::NoColor);
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        Shuffle(order);
        // The first entries of the shuffled order are the seeds. They are distinct links, so no
        // colour overwrites another and each one appears on the board.
        for (int c = 0; c < recipe_.colors; ++c) colour[order[c]] = palette[c];

        // The links that share a tile with link k.
        auto nextTo = [&](int k) {
            std::vector<int> result;
            for (const int tile : {links[k].a, links[k].b}) {
                for (const int other : linksAt[tile]) {
                    if (other != k) result.push_back(other);
                }
            }
            return result;
        };
        std::vector<bool> onFrontier(n, false);
        std::vector<int> frontier;
        auto reach = [&](int k) {
            for (const int other : nextTo(k)) {
                if (colour[other] != C::NoColor || onFrontier[other]) continue;
                onFrontier[other] = true;
                frontier.push_back(other);
            }
        };
        // Runs after all seeds are coloured, so no seed can land on the frontier and be coloured
        // again.
        for (int c = 0; c < recipe_.colors; ++c) reach(order[c]);
        for (int left = n - recipe_.colors; left > 0; --left) {
            if (frontier.empty()) return Refuse("the links do not form one network");
            const int f = Pick(static_cast<int>(frontier.size()));
            const int k = frontier[f];
            frontier.erase(frontier.begin() + f);
            std::vector<int> from;
            for (const int other : nextTo(k)) {
                if (colour[other] != C::NoColor) from.push_back(other);
            }
            // A link joins the frontier only through a coloured neighbour, so `from` is never
            // empty. Repeats in it count as weight: with two red neighbours and one blue, red has
            // two chances in three.
            colour[k] = colour[PickFrom(from)];
            reach(k);
        }
        for (int k = 0; k < n; ++k) {
            links[k].atA = links[k].atB = colour[k];
        }

        if (recipe_.transparent > n) {
            return Refuse(std::to_string(n) + " links cannot carry " + std::to_string(recipe_.transparent) +
                          " transparent ends");
        }
        // The order has served its purpose for the seeds and is reshuffled, so transparent ends do
        // not favour them. Its entries are distinct, so a link loses the colour of one end at most
        // and still shows it at the other.
        Shuffle(order);
        for (int t = 0; t < recipe_.transparent; ++t) {
            // One end only: two transparent ends never join each other.
            Link& link = links[order[t]];
            (Pick(2) == 0 ? link.atA : link.atB) = C::Transparent;
        }
        return true;
    }

    RotationType DrawType() {
        // With weights 1, 2 and 1, a draw of 0 gives NoRotate, 1 or 2 gives RotateNoMove and 3
        // gives RotateAndMove. The weights must add up to more than zero.
        const int x = Pick(recipe_.moveWeight + recipe_.turnWeight + recipe_.bothWeight);
        if (x < recipe_.moveWeight) return RotationType::NoRotate;
        if (x < recipe_.moveWeight + recipe_.turnWeight) return RotationType::RotateNoMove;
        return RotationType::RotateAndMove;
    }

    // Turns roles and links into the cells of the solved board. A link becomes two line ends, one
    // on each tile, on the sides that face each other; NoColor marks a side without a line.
    CellList Tiles(const std::vector<Role>& roles, const std::vector<Link>& links) {
        std::vector<std::array<C, 6>> ends(count_);
        for (auto& e : ends) e.fill(C::NoColor);
        for (const Link& link : links) {
            ends[link.a][HexInfo::RingPosition(link.fromA)] = link.atA;
            ends[link.b][HexInfo::RingPosition(Opposite(link.fromA))] = link.atB;
        }
        CellList cells(count_);
        std::vector<int> real;
        for (int i = 0; i < count_; ++i) {
            const Role role = roles[i];
            // The entry of a hole stays unset, while an Empty place below gets a cell that has no
            // tile.
            if (role == Role::Hole) continue;
            CellInfo cell;
            if (role != Role::Empty) {
                HexInfo tile;
                // Decoration turns (showing nothing) but can neither be dragged nor be
                // dropped on, so it never stands in the way of the lesson.
                tile.rotationType = role == Role::Fake ? RotationType::RotateNoMove : DrawType();
                // The links describe the solved board, so every tile is laid down unturned;
                // TurnTiles measures its turns from here.
                tile.currentRotation = D::Top;
                tile.lineColors = LineColorMap{};
                for (std::size_t p = 0; p < 6; ++p) {
                    // The index p stands for the same side in both tables: ends was filled by
                    // RingPosition and is read back through RealValues, so the two must agree on
                    // their order.
                    if (ends[i][p] != C::NoColor) tile.lineColors->Add(HexInfo::RealValues()[p], ends[i][p]);
                }
                cell.hexInfo = tile;
                cell.educationFake = role == Role::Fake;
                if (role == Role::Real) real.push_back(i);
            }
            cells[i] = cell;
        }
        // Thrown, not refused: each try has the same number of puzzle tiles, so the request would
        // fail every time.
        if (recipe_.fixed > static_cast<int>(real.size())) {
            throw GenerationError(title_ + ": " + std::to_string(recipe_.fixed) + " frozen tiles asked for, " +
                                  std::to_string(real.size()) + " puzzle tiles on the board");
        }
        Shuffle(real);
        // Set before the scramble starts from these cells, so the solution and the start both
        // carry the mark.
        for (int f = 0; f < recipe_.fixed; ++f) cells[real[f]]->hexInfo->fixed = true;
        return cells;
    }

    bool TurnTiles(BoardState& start) {
        std::vector<int> candidates;
        for (int i = 0; i < count_; ++i) {
            const CellInfo* cell = start.At(i);
            if (!cell || cell->educationFake || !start.CanTurn(i)) continue;
            const HexInfo& tile = *cell->hexInfo;
            HexInfo once = tile;
            once.RotateNext();
            // A tile that looks the same after every step cannot be turned wrong.
            HexInfo twice = once;
            twice.RotateNext();
            if (LevelSolver::TapsToUnturned(once) != 0 || LevelSolver::TapsToUnturned(twice) != 0)
                candidates.push_back(i);
        }
        if (static_cast<int>(candidates.size()) < recipe_.turns) {
            return Refuse(std::to_string(recipe_.turns) + " turns asked for, " + std::to_string(candidates.size()) +
                          " tiles can be turned");
        }
        Shuffle(candidates);
        for (int t = 0; t < recipe_.turns; ++t) {
            const HexInfo& tile = *start.TileAt(candidates[t]);
            std::vector<int> steps;
            // Counts of 1 to 5 are tried, and those that leave the tile looking unturned are
            // dropped. A tile with matching opposite sides looks the same after 3, leaving 1, 2, 4
            // and 5. A candidate changed after one or two steps, so at least one count remains.
            for (int s = 1; s < 6; ++s) {
                HexInfo turned = tile;
                for (int k = 0; k < s; ++k) turned.RotateNext();
                if (LevelSolver::TapsToUnturned(turned) != 0) steps.push_back(s);
            }
            const int s = PickFrom(steps);
            // Each step is applied as a single turn on the board. A candidate is used once, so no
            // later turn in this loop can undo it.
            for (int k = 0; k < s; ++k) start.Apply(BoardMove::Turn(candidates[t]));
        }
        return true;
    }

    // Each drag takes a place that is still right, where there is one, so the drags add
    // up instead of undoing each other.
    bool MoveTiles(BoardState& start, const CellList& solution) {
        // Gathered once and not rebuilt after a swap, so the loop relies on swaps among these
        // places leaving them all movable.
        std::vector<int> movable;
        for (int i = 0; i < count_; ++i) {
            // A place that takes a drop can also give its tile (or its emptiness) back.
            if (start.CanDropOn(i)) movable.push_back(i);
        }
        for (int s = 0; s < recipe_.swaps; ++s) {
            std::vector<int> inPlace;
            for (const int i : movable) {
                if (LevelSolver::SameContent(*start.At(i), *solution[i])) inPlace.push_back(i);
            }
            // When every movable place already differs from the solution, any of them may be
            // picked, so the requested number of swaps is still made.
            const auto& pool = inPlace.empty() ? movable : inPlace;
            if (pool.empty()) return Refuse("no tile on the board can move");
            const int i = PickFrom(pool);
            std::vector<int> partners;
            for (const int j : movable) {
                // Swapping equal contents would use up a swap without changing the board.
                if (j != i && !LevelSolver::SameContent(*start.At(j), *start.At(i))) partners.push_back(j);
            }
            if (partners.empty()) return Refuse("no two movable places hold different tiles");
            const int j = PickFrom(partners);
            // The tile is what is dragged; an empty place is only ever dropped on.
            start.Apply(start.CanDrag(i) ? BoardMove::Swap(i, j) : BoardMove::Swap(j, i));
        }
        return true;
    }

    // Makes one complete attempt. An empty result always comes with why_ set, which Build quotes
    // if no later try succeeds.
    std::optional<LevelInfo> Try() {
        std::vector<Role> roles;
        if (!DrawShape(roles)) return std::nullopt;
        std::vector<Link> links = DrawLinks(roles);
        if (!DrawColours(links)) return std::nullopt;

        LevelInfo level;
        level.side = recipe_.side;
        level.rotation = recipe_.rotation;
        level.solutionCellsInfo = Tiles(roles, links);
        // A solution that is not solved would mean the steps above contradict the board's rules,
        // so it stops the run where a retry would hide it.
        if (!BoardState(recipe_.side, level.solutionCellsInfo).IsSolved()) {
            throw GenerationError(title_ + ": the generated solution does not solve the board");
        }
        // The scramble is played on the board as a player would, in moves it allows.
        BoardState start(recipe_.side, level.solutionCellsInfo);
        if (!TurnTiles(start)) return std::nullopt;
        if (!MoveTiles(start, level.solutionCellsInfo)) return std::nullopt;
        // Possible when the recipe asks for no turns and no swaps, or when the scramble lands on
        // another arrangement that also solves the board.
        if (start.IsSolved()) return Fail("the scrambled start is solved already");
        level.startCellsInfo = start.Cells();
        // The solver needs both boards in the level, so it runs last. A start it cannot bring to
        // the solution is discarded, and its own explanation becomes the reason for the retry.
        if (const auto plan = LevelSolver::Solve(level); !plan.Reached()) return Fail(plan.problem);
        return level;
    }

    const LevelRecipe& recipe_;
    const std::string& title_;
    BoardGeometry geometry_;
    // Seeded once for the whole builder. Reseeding for each try would repeat the same failure
    // every time.
    engine::RandomGenerator rng_;
    int count_;
    std::vector<std::vector<int>> neighbours_; // by place, clockwise from Top
    std::string why_;
};

} // namespace

LevelInfo LevelGenerator::Generate(const LevelRecipe& recipe, const std::string& title) {
    // The temporary builder lives until Build returns, within the lifetime of both references. The
    // title only appears in error messages and has no effect on the level.
    return Builder(recipe, title).Build();
}
