// GameBoard: the one board of the level screen: builds, lays out, links and fills the sockets, checks and saves.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/board/BoardLinks.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/LevelInfo.h"
#include "game/shell/Singleton.h"

namespace engine {
class Image;
class Node;
} // namespace engine

class BoardCell;

// Scene data, set by whoever builds the level screen:
//   background               the board's backdrop image; the width of its (fixed-size)
//                            rectangle sets the size of the sockets
//   cellsContainer           a node centred on the backdrop; holds the sockets and is
//                            turned by the level's rotation
//   cellsContainerBackground a fixed-size node hanging first under cellsContainer,
//                            turned back against the rotation
//   CellSocketPrefab         makes one socket under a parent (BuildCellSocket)
// The records given to InitBoard are the live state of the pieces and must outlive them.
class GameBoard : public Singleton<GameBoard> {
public:
    static constexpr float ROT_MULT = 0.9f;

    std::function<BoardCell&(engine::Node& parent)> CellSocketPrefab;
    engine::Image* background = nullptr;
    engine::Node* cellsContainer = nullptr;
    engine::Node* cellsContainerBackground = nullptr;
    // The rotated-board resize runs only while this is at least 1.
    float sizeMultipler = 1;
    bool isDragging = false;
    std::vector<BoardCell*> cellsList;  // board order
    // Calls of BoardHex::UpdateHighLight on this board's pieces, so a benchmark or a
    // test can see how far one change spreads.
    long updateHighLightCalls = 0;

    GameBoard();

    void SetLinks(BoardLinks links) { links_ = WithBoardStandIns(links); }
    // The links of the scene's board (its stand-ins when there is no board).
    static const BoardLinks& Links();

    void SetScale();
    // Throws when the level cannot be built (a side below 1, a start list shorter than
    // the board); the sockets made so far stay until the next InitBoard.
    void InitBoard(LevelInfo& levelInfo);
    void ClearBoard();
    void ResizeIfRotated();
    bool IsResized() const { return resized; }
    BoardCell& CreateCellSocket(int col, int cel, int side, float rotation);
    void FillByLevel(LevelInfo& levelInfo);
    void FillNeighbours(const LevelInfo& levelInfo);
    void CheckAllForHighlight();

    BoardCell* GetCell(int cellColumn, int cellrow) const;
    // Throws std::out_of_range outside the board.
    BoardCell& GetBoardCell(int index) const;
    static int GetBoardWidth(int side) { return BoardGeometry::GetBoardWidth(side); }
    static int GetColumnHeigth(int col, int side) { return BoardGeometry::GetColumnHeigth(col, side); }

    bool CheckForFinish() const;
    std::string GetSerializedGameState() const;

    // The rotation InitBoard was last given, and the side.
    int LevelRotation() const { return levelRotation_; }
    int Side() const { return side_; }

protected:
    void Awake() override;

private:
    float SocketHeightToWidth(const std::string& sprite);

    BoardLinks links_;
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
