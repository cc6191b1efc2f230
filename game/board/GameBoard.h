// GameBoard: the one board of the level screen: builds, lays out, links and fills the sockets, checks and saves.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/WeakRef.h"
#include "game/base/Singleton.h"
#include "game/board/BoardLinks.h"
#include "game/board/HintEffects.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/LevelInfo.h"

namespace engine {
class Image;
class Node;
} // namespace engine

class BoardCell;
class BoardHex;
class ISoundLink;

// Scene data, set by whoever builds the level screen:
//   background               the board's backdrop image; the width of its (fixed-size)
//                            rectangle sets the size of the sockets
//   cellsContainer           a node centred on the backdrop; holds the sockets and is
//                            turned by the level's rotation
//   cellsContainerBackground a fixed-size node hanging first under cellsContainer,
//                            turned back against the rotation
//   CellSocketPrefab         makes one socket under a parent (BuildCellSocket)
//
// The board keeps the state of play (a BoardState, the rules' one home) and hands its
// sockets and pieces what they need when it builds them: itself, for the state, the
// scene's hand-overs and the moves. A piece or socket asks the board to apply a move and
// then shows what the state says; nothing of the rules is decided on screen. Sockets
// are named "Cell <place>" in board order, pieces "Hex <place>" after the place they
// stand in now.
class GameBoard : public Singleton<GameBoard> {
public:
    static constexpr float ROT_MULT = 0.9f;

    std::function<BoardCell&(engine::Node& parent)> CellSocketPrefab;
    engine::Image* background = nullptr;
    engine::Node* cellsContainer = nullptr;
    engine::Node* cellsContainerBackground = nullptr;
    // The rotated-board resize runs only while this is at least 1.
    float sizeMultiplier = 1;
    bool isDragging = false;
    std::vector<BoardCell*> cellsList; // board order
    // Calls of BoardHex::UpdateHighLight on this board's pieces, so a benchmark or a
    // test can see how far one change spreads.
    long updateHighLightCalls = 0;

    GameBoard();

    // The piece whose drag is under way, or null.
    BoardHex* draggingHex() const;
    void SetDraggingHex(BoardHex* hex);

    // The state of play: of the level InitBoard built last (a board never built holds
    // one hole); ClearBoard keeps it for the next build to reuse.
    const BoardState& State() const { return state_; }
    // Applies a move to the state if the rules allow it (the caller then shows it).
    bool ApplyMove(const BoardMove& move) { return state_.Apply(move); }
    // Takes the player's last swap or turn of this play back, on screen too; false when
    // there is none left (the start of the play, a hint, a restart), the play is over, or
    // a move is still under way.
    bool UndoLastMove();
    bool CanUndo() const { return !finished_ && state_.CanUndo(); }
    // Tap-to-swap (a setting, off by default): a tap on a tile that may move lifts it, a
    // tap on another socket drops it there by the rules of a drop, a tap on its own
    // socket puts it down. True when the tap was taken for that; false leaves it to the
    // usual tap (a turn, a hint).
    bool TapToSwap(BoardCell& tapped);
    BoardHex* LiftedByTap() const { return lifted_.Get(); }
    // After a move: when the board is solved, level play hears of it, once per play.
    void ReportIfFinished();
    // The rule-free moves of a hint (BoardState::HintSwap, HintSettle).
    bool ApplyHintSwap(int place, int other) { return state_.HintSwap(place, other); }
    bool ApplyHintSettle(int place) { return state_.HintSettle(place); }
    // The solution's record for a place (what a hint puts there); null for none.
    const CellInfo* SolutionAt(int place) const;
    const CellList& Solution() const { return solution_; }
    // The effects of a hint swap; empty ones use the built-in trail and burst.
    HintEffectTemplate trailPrefab;
    HintEffectTemplate explosionPrefab;
    // Hint swaps in the air: while any flies the board does not count as solved.
    int hintFlights = 0;

    // The scene's hand-overs; a board in a scene that registered none uses today's stand-ins.
    IGameViewLink& GameView() const;
    ISoundLink& Sound() const;
    IHintLink& Hint() const;

    void SetScale();
    // Throws when the level cannot be built (a side below 1, a start list shorter than
    // the board); the board is left empty then.
    void InitBoard(const LevelInfo& levelInfo);
    // What InitBoard would refuse the level for, or nothing: asked before a start shows
    // or charges anything.
    static std::optional<std::string> WhyNotLaidOut(const LevelInfo& levelInfo);
    void ClearBoard();
    void ResizeIfRotated();
    bool IsResized() const { return resized; }
    BoardCell& CreateCellSocket(int col, int cel, int side, float rotation);
    void FillByLevel(const LevelInfo& levelInfo);
    void FillNeighbours(const LevelInfo& levelInfo);
    void CheckAllForHighlight();

    BoardCell* GetCell(int cellColumn, int cellrow) const;
    // Throws std::out_of_range outside the board.
    BoardCell& GetBoardCell(int index) const;
    static int GetBoardWidth(int side) { return BoardGeometry::GetBoardWidth(side); }
    static int GetColumnHeight(int col, int side) { return BoardGeometry::GetColumnHeight(col, side); }

    bool CheckForFinish() const;
    std::string GetSerializedGameState() const;

    // The rotation InitBoard was last given, and the side.
    int LevelRotation() const { return levelRotation_; }
    int Side() const { return side_; }

protected:
    void Awake() override;

private:
    float SocketHeightToWidth(const std::string& sprite);
    template <typename I>
    I& Link() const;

    BoardState state_;
    CellList solution_;
    engine::WeakRef<BoardHex> draggingHex_;
    engine::WeakRef<BoardHex> lifted_;
    bool finished_ = false;
    std::vector<std::vector<BoardCell*>> boardCells;
    bool resized = false;
    int levelRotation_ = 0;
    int side_ = 0;
    std::string ratioSprite_;
    std::optional<float> ratio_;
};

// Whether a display rotation stands the board's hexagons on their corners: a multiple
// of 30 degrees that is not one of 60.
bool IsOddMultipleOf30(float degrees);
