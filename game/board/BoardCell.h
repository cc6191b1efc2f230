// BoardCell: one socket of the board: its backdrop, the piece in it, its place, its neighbours and the drop.
#pragma once

#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "game/puzzle/CellInfo.h"

namespace engine {
class Image;
}

class BoardHex;
class GameBoard;

// Made and named by the board ("Cell <place>"), which also hands it itself: the socket
// asks the board's state whether it takes a drop and has the board apply it.
class BoardCell : public engine::Component, public engine::IDropHandler, public engine::IPointerClickHandler {
public:
    GameBoard* board = nullptr;          // the board that built the socket
    engine::Image* background = nullptr; // on the socket's own node
    // The piece now in the socket: the template's own at first, exchanged by drops and hint swaps.
    BoardHex* boardHex = nullptr;
    // The record the socket was filled with; absent for a hole. Pieces move, this stays.
    std::optional<CellInfo> cellInfo;
    int cellColumn = 0;
    int cellRow = 0;
    int cellIndex = 0;
    // By board direction (LineDirectionType value); null where the board ends.
    std::array<BoardCell*, 8> neighbours{};
    // One end of a hint swap in flight: the socket takes no drop until its piece lands.
    bool hintLocked = false;

    bool IsNeighbour(const BoardCell& other) const;

    BoardCell* Neighbour(LineDirectionType direction) const;

    // `ci` is the state's record of this place (null for a hole).
    void Init(const CellInfo* ci);
    bool isSolved() const;
    // Moves this socket's piece into the socket the dragged piece came from.
    void CheckAndSetParentForCurHex(BoardCell& from);
    // Puts the dragged piece into this socket.
    void SetParentForAnotherHex(BoardHex& dragged);

    void OnDrop(engine::PointerEventData& data) override;
    // A frozen piece lets touches through to its socket; a tap there in hint mode still
    // reaches the piece, so that hint mode ends on it without paying.
    void OnPointerClick(engine::PointerEventData& data) override;
};
