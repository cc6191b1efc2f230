// GameBoard: sockets by column from the backdrop's width, the neighbour table, the turned board and the saved state.
#include "game/board/GameBoard.h"

#include <cmath>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/PointerEventData.h"
#include "game/base/ApplicationController.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/SoundLink.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/CellSocketTemplate.h"
#include "game/board/SpriteAspect.h"
#include "game/puzzle/JsonWriter.h"

namespace {

constexpr float kUndoSlideSeconds = 0.1f;
constexpr float kTapLift = 0.16f; // of a socket's height

// A regular hexagon with its corners left and right.
constexpr float kRegularHexRatio = 0.8660254f;

// Adds up the local angles from the node to the root, which gives its turn on screen in degrees; a
// null node gives 0.
float WorldAngle(const engine::Node* node) {
    float angle = 0;
    for (; node; node = node->Parent()) angle += node->Rect().angle;
    return angle;
}

// Cancels whatever the parents are turned by, so the node stands upright on screen: under parents
// turned by 90 in sum it gets -90. The parents' angles must be final first, since the sum is taken
// only once.
void ResetWorldAngle(engine::Node* node) {
    if (node) node->Rect().angle = -WorldAngle(node->Parent());
}

} // namespace

// Negative angles work too, because fmod keeps the sign and only zero is tested: 90 leaves 0 and
// 30, so true; -30 leaves 0 and -30, so true; 60 and 0 leave 0 for both, so false.
bool IsOddMultipleOf30(float degrees) { return std::fmod(degrees, 30.0f) == 0 && std::fmod(degrees, 60.0f) != 0; }

// Starts with a one-place state holding a hole, so State() can be read before any InitBoard. The
// default prefab captures one sprite set, which all the pieces it makes share.
GameBoard::GameBoard() : state_(1, CellList{std::nullopt}) {
    CellSocketPrefab = [sprites = HexSprites::Default()](engine::Node& parent) -> BoardCell& {
        return BuildCellSocket(parent, sprites);
    };
}

template <typename I>
I& GameBoard::Link() const {
    engine::Services& services = GetScene().Services();
    if (I* found = services.Find<I>()) return *found;
    RegisterBoardStandIns(services);
    return *services.Find<I>();
}

BoardHex* GameBoard::draggingHex() const { return draggingHex_.Get(); }

void GameBoard::SetDraggingHex(BoardHex* hex) { draggingHex_ = hex; }

IGameViewLink& GameBoard::GameView() const { return Link<IGameViewLink>(); }

ISoundLink& GameBoard::Sound() const { return Link<ISoundLink>(); }

IHintLink& GameBoard::Hint() const { return Link<IHintLink>(); }

void GameBoard::ReportIfFinished() {
    // A drop and a turn may both end on the solved board (the turn's check comes
    // 0.225 s after its tap); level play hears of it once.
    if (finished_ || !CheckForFinish()) return;
    // Set before the call, so that a callback run by FinishGame which comes back here, or asks for
    // an undo, already finds the play over. InitBoard clears it.
    finished_ = true;
    GameView().FinishGame();
}

void GameBoard::Awake() {
    if (!GetNode().GetComponent<BoardKeyboard>()) GetNode().AddComponent<BoardKeyboard>().board = this;
    SetScale();
    engine::Layout::FollowScreenShape(*this, [this] { SetScale(); });
}

// The pad test comes first, so a pad gets 0.85 whatever its content ratio; other screens of ratio
// 0.7 and up get 0.9. Without an application controller the scale is 1.
void GameBoard::SetScale() {
    ApplicationController* app = ApplicationController::inst();
    float a = 1;
    if (app && app->IsPad()) {
        a = 0.85f;
    } else if (app && app->ContentRatio() >= 0.7f) {
        a = 0.9f;
    }
    GetNode().Rect().scale = {a, a};
}

std::optional<std::string> GameBoard::WhyNotLaidOut(const LevelInfo& levelInfo) {
    if (levelInfo.side < 1) {
        return "level " + levelInfo.fileName + " has a board side of " + std::to_string(levelInfo.side) +
               "; it needs at least 1";
    }
    // A start list too short for the board is refused before any socket is made, so a
    // broken file with a huge side costs nothing (and the count cannot overflow).
    const long long side64 = levelInfo.side;
    // Places on a hexagonal board with `side` cells along each edge: side 1 gives 1, side 2 gives
    // 7, side 3 gives 27 - 9 + 1 = 19.
    const long long needed = 3 * side64 * side64 - 3 * side64 + 1;
    if (static_cast<long long>(levelInfo.startCellsInfo.size()) < needed) {
        return "level " + levelInfo.fileName + " lists " + std::to_string(levelInfo.startCellsInfo.size()) +
               " start cells for a board of " + std::to_string(needed);
    }
    return std::nullopt;
}

// Rebuilds the board in a fixed order: the state is reset before FillByLevel reads it, the
// backdrop is resized before sockets take their size from its width, and all sockets exist before
// neighbours are linked. A refused level still clears the old board before the throw.
void GameBoard::InitBoard(const LevelInfo& levelInfo) {
    if (auto why = WhyNotLaidOut(levelInfo)) {
        ClearBoard();
        throw std::invalid_argument(*why);
    }
    ClearBoard();
    state_.Reset(levelInfo.side, levelInfo.startCellsInfo);
    state_.KeepHistory(true);
    solution_ = levelInfo.solutionCellsInfo;
    finished_ = false;
    hintFlights = 0;
    levelRotation_ = levelInfo.rotation;
    side_ = levelInfo.side;
    ResizeIfRotated();
    const int side = levelInfo.side;
    int index = 0;
    for (int c = 0; c < GetBoardWidth(side); ++c) {
        auto& column = boardCells.emplace_back();
        for (int r = 0; r < GetColumnHeight(c, side); ++r) {
            BoardCell& cell = CreateCellSocket(c, r, side, static_cast<float>(levelInfo.rotation));
            // Counts column by column, in step with cellsList, so one number names a socket, its
            // record in the state and its entry in the solution.
            cell.cellIndex = index++;
            cell.GetNode().SetName("Cell " + std::to_string(cell.cellIndex));
            if (cell.boardHex) cell.boardHex->GetNode().SetName("Hex " + std::to_string(cell.cellIndex));
            column.push_back(&cell);
            cellsList.push_back(&cell);
        }
    }
    FillByLevel(levelInfo);
    FillNeighbours(levelInfo);
    // Set-up lit nothing, having no neighbours yet; now every joined end lights.
    CheckAllForHighlight();
    const auto rotation = static_cast<float>(levelInfo.rotation);
    if (cellsContainer) cellsContainer->Rect().angle = rotation;
    if (cellsContainerBackground) {
        // The backdrop hangs under the turned container, so -rotation brings it upright again, and
        // the extra 30 matches hexagons standing on their corners. For 90 it gets -60, a net turn
        // of 30; for 60 it gets -60, a net turn of 0.
        cellsContainerBackground->Rect().angle = -rotation + (IsOddMultipleOf30(rotation) ? 30.0f : 0.0f);
    }
}

// The state is taken back first and the screen then follows it. Everything that could refuse is
// therefore checked before Undo, since a refusal after it would leave pieces out of step with the
// state.
bool GameBoard::UndoLastMove() {
    if (finished_ || isDragging || hintFlights > 0 || !state_.CanUndo()) return false;
    for (const BoardCell* cell : cellsList) {
        // A turn still on screen finishes first; so does a hint's landing.
        if (cell->hintLocked || (cell->boardHex && (cell->boardHex->IsRotating() || cell->boardHex->InHintFlight()))) {
            return false;
        }
    }
    const std::optional<BoardMove> move = state_.Undo();
    if (!move) return false;
    if (move->kind == BoardMove::Kind::Turn) {
        BoardHex* hex = GetBoardCell(move->place).boardHex;
        if (hex) {
            hex->RotateToAngle(60, true); // a tap turns by -60
            Sound().PlaySound(SoundType::HexDrag, false);
        }
        return true;
    }
    BoardCell& a = GetBoardCell(move->place);
    BoardCell& b = GetBoardCell(move->other);
    // Both pieces are read before either moves, because the loop below overwrites the sockets'
    // boardHex.
    BoardHex* fromA = a.boardHex;
    BoardHex* fromB = b.boardHex;
    // Each piece slides back into the other socket; the lights follow once both stand.
    for (auto [hex, to] : {std::pair{fromA, &b}, std::pair{fromB, &a}}) {
        if (!hex) continue;
        engine::Node& node = hex->GetNode();
        const engine::Vec2 world = node.WorldPosition();
        node.SetParent(to->GetNode());
        // Puts the piece back where it stood on screen after the change of parent, so the slide
        // starts there and ends at the new socket's centre.
        node.SetWorldPosition(world);
        to->boardHex = hex;
        engine::ui::MoveTo(node, {0, 0}, kUndoSlideSeconds);
    }
    // Runs as its own pass, after the loop above has dealt with both pieces, and before any light
    // is worked out from the new places.
    for (BoardHex* hex : {fromA, fromB}) {
        if (hex && hex->Socket()) hex->MovedTo(*hex->Socket());
    }
    for (BoardHex* hex : {fromA, fromB}) {
        if (!hex) continue;
        hex->UpdateHighLight();
        hex->CheckNeighboursHighLight();
    }
    Sound().PlaySound(SoundType::HexDrop, false);
    return true;
}

// Works in two taps, with lifted_ holding the piece in between. With the setting switched off
// meanwhile, a piece already lifted is still handled, so it can be put down. Hint mode and a
// socket locked by a hint leave the tap to the caller.
bool GameBoard::TapToSwap(BoardCell& tapped) {
    const bool on = engine::PreferenceStore::HasInstance() &&
                    engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::TapToSwapKey.key, 0) > 0;
    BoardHex* lifted = lifted_.Get();
    if ((!on && !lifted) || GameView().hintMode() || tapped.hintLocked) return false;
    if (!lifted) {
        BoardHex* hex = tapped.boardHex;
        // Lift() stands last because it acts on the piece: it must run only once all the other
        // conditions hold, and it may still refuse.
        if (isDragging || !hex || hex->Socket() != &tapped || !state_.CanDrag(tapped.cellIndex) || !hex->Lift()) {
            return false;
        }
        Sound().PlaySound(SoundType::HexDrag, false);
        lifted_ = hex;
        // It floats a little above its socket, whose empty backdrop shows beneath.
        engine::Node& node = hex->GetNode();
        // The offset is measured in the socket's own space and carried to world space, so the
        // board's scale and turn apply to it: a socket 100 high lifts its piece by 16 of its own
        // units.
        const engine::Vec2 up = tapped.GetNode().LocalToWorld().ApplyVector({0, tapped.GetNode().Size().y * kTapLift});
        node.SetWorldPosition(node.WorldPosition() + up);
        return true;
    }
    // Forgotten before the drop is played, so nothing called from OnDrop still finds a lifted
    // piece.
    lifted_ = nullptr;
    if (&tapped != lifted->Socket()) {
        // A made-up drop at the tapped socket's centre sends the tap through the same OnDrop as a
        // drag, so the rules stay in one place. Land() follows whether or not the drop moved the
        // piece, and the tap counts as used either way.
        engine::PointerEventData drop;
        drop.position = tapped.GetNode().WorldPosition();
        tapped.OnDrop(drop);
    }
    lifted->Land();
    return true;
}

// Destroys the sockets at once, then drops every list and reference that pointed to them. state_,
// finished_ and the resized flag stay as they are; the flag has to, since the backdrop keeps its
// current size.
void GameBoard::ClearBoard() {
    lifted_ = nullptr;
    for (BoardCell* cell : cellsList) {
        if (cell && !cell->IsDestroyed()) GetScene().DestroyImmediate(cell->GetNode());
    }
    boardCells.clear();
    cellsList.clear();
    SetDraggingHex(nullptr);
    isDragging = false;
    hintFlights = 0;
    // The container goes first: its background hangs under it, and its angle is worked out from
    // the container's new one.
    ResetWorldAngle(cellsContainer);
    ResetWorldAngle(cellsContainerBackground);
}

// The `resized` flag keeps the factor from piling up over levels: a 1000 wide backdrop becomes 900
// for a rotation of 30, stays 900 for 90, and returns to 1000 for 60. levelRotation_ must already
// be that of the new level.
void GameBoard::ResizeIfRotated() {
    if (sizeMultiplier < 1) return;
    auto scaleBy = [this](float factor) {
        if (background) background->GetNode().Rect().sizeDelta = background->GetNode().Rect().sizeDelta * factor;
        if (cellsContainerBackground)
            cellsContainerBackground->Rect().sizeDelta = cellsContainerBackground->Rect().sizeDelta * factor;
    };
    if (IsOddMultipleOf30(static_cast<float>(levelRotation_)) && !resized) {
        scaleBy(ROT_MULT);
        resized = true;
    } else if (resized && !IsOddMultipleOf30(static_cast<float>(levelRotation_))) {
        scaleBy(1 / ROT_MULT);
        resized = false;
    }
}

// Remembers the ratio of the last sprite asked for, so building a board of like sockets measures
// it once. A sprite whose ratio can't be found counts as a regular hexagon.
float GameBoard::SocketHeightToWidth(const std::string& sprite) {
    if (!ratio_ || sprite != ratioSprite_) {
        ratioSprite_ = sprite;
        ratio_ = SpriteHeightToWidth(sprite).value_or(kRegularHexRatio);
    }
    return *ratio_;
}

// Makes one socket and places it from the backdrop's current width and left edge, so any resize
// must come before it. Those edges serve as container coordinates because the container is centred
// on the backdrop.
BoardCell& GameBoard::CreateCellSocket(int col, int cel, int side, float rotation) {
    if (!cellsContainer) throw std::logic_error("the board has no cellsContainer to put sockets in");
    BoardCell& cell = CellSocketPrefab(*cellsContainer);
    cell.board = this;
    if (cell.boardHex) cell.boardHex->board = this;
    cell.cellColumn = col;
    cell.cellRow = cel;
    engine::Node& node = cell.GetNode();
    node.Rect().scale = {1, 1};

    const engine::Node* backdrop = background ? &background->GetNode() : cellsContainer;
    const float width = backdrop->Size().x;
    const float left = backdrop->LocalMin().x;
    const float ratio = SocketHeightToWidth(cell.background ? cell.background->sprite : std::string("socket"));
    const BoardGeometry geometry(side);
    const BoardGeometry::Layout layout = geometry.SocketLayout(width, ratio);
    const engine::Vec2 size{layout.width, layout.height};
    node.Rect().sizeDelta = size;
    // The piece has a size of its own, not stretched over the socket, so that it keeps
    // it when a hint swap lifts it out onto another layer.
    if (cell.boardHex) cell.boardHex->GetNode().Rect().sizeDelta = size;
    node.Rect().anchoredPosition = geometry.SocketPosition({col, cel}, left, layout);
    node.Rect().scale = {1, 1};
    if (cell.boardHex) cell.boardHex->SetRotation(rotation);
    return cell;
}

// Reads the records from state_, not from the argument, so the state must have been reset to this
// same level before the call.
void GameBoard::FillByLevel(const LevelInfo& levelInfo) {
    if (levelInfo.startCellsInfo.size() < cellsList.size()) {
        throw std::out_of_range("level " + levelInfo.fileName + " lists " +
                                std::to_string(levelInfo.startCellsInfo.size()) + " start cells for a board of " +
                                std::to_string(cellsList.size()));
    }
    // The pieces show the state's records, which are the level's start.
    for (size_t j = 0; j < cellsList.size(); ++j) cellsList[j]->Init(state_.At(static_cast<int>(j)));
}

// Needs every socket in boardCells already, as it stores plain pointers to them. Directions that
// lead off the board stay null.
void GameBoard::FillNeighbours(const LevelInfo& levelInfo) {
    const BoardGeometry geometry(levelInfo.side);
    for (BoardCell* cell : cellsList) {
        cell->neighbours.fill(nullptr);
        for (LineDirectionType d : HexInfo::RealValues()) {
            const auto place = geometry.Neighbour({cell->cellColumn, cell->cellRow}, d);
            cell->neighbours[static_cast<size_t>(d)] = place ? GetCell(place->column, place->row) : nullptr;
        }
    }
}

void GameBoard::CheckAllForHighlight() {
    for (BoardCell* cell : cellsList) {
        if (cell->boardHex) cell->boardHex->UpdateHighLight();
    }
}

// Columns differ in height, so the row is checked against its own column. Outside the board it
// returns null, where GetBoardCell throws.
BoardCell* GameBoard::GetCell(int cellColumn, int cellrow) const {
    if (cellColumn < 0 || cellrow < 0 || static_cast<size_t>(cellColumn) >= boardCells.size()) return nullptr;
    const auto& column = boardCells[static_cast<size_t>(cellColumn)];
    if (static_cast<size_t>(cellrow) >= column.size()) return nullptr;
    return column[static_cast<size_t>(cellrow)];
}

BoardCell& GameBoard::GetBoardCell(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= cellsList.size()) {
        throw std::out_of_range("no socket " + std::to_string(index) + " on a board of " +
                                std::to_string(cellsList.size()));
    }
    return *cellsList[static_cast<size_t>(index)];
}

bool GameBoard::CheckForFinish() const {
    // What the sockets would answer one by one, asked of the state at once; a board
    // without sockets has nothing unsolved. Pieces in a hint's flight count as unsolved.
    if (hintFlights > 0) return false;
    // The sockets are tested first because ClearBoard leaves the last level's state in place, and
    // that must not answer for an empty board.
    return cellsList.empty() || state_.IsSolved();
}

// The solution's length isn't checked when a level is built, so a place beyond its end gives null,
// as a hole does. The pointer looks into solution_ and lasts only until InitBoard replaces it.
const CellInfo* GameBoard::SolutionAt(int place) const {
    if (place < 0 || static_cast<size_t>(place) >= solution_.size()) return nullptr;
    const auto& entry = solution_[static_cast<size_t>(place)];
    return entry ? &*entry : nullptr;
}

// A cleared board is written as an empty list, not as the old level its state still holds.
std::string GameBoard::GetSerializedGameState() const {
    // The state is where every tile stands now, with its turn; a hole is null.
    if (cellsList.empty()) return JsonWriter::WriteCells(CellList{});
    return JsonWriter::WriteCells(state_.Cells());
}
