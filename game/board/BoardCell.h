// BoardCell: one socket of the board: its backdrop, the piece in it, its place, its neighbours and the drop.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "game/puzzle/CellInfo.h"

namespace engine {
class Image;
}

class BoardHex;

class BoardCell : public engine::Component, public engine::IDropHandler {
public:
    engine::Image* background = nullptr;  // on the socket's own node
    // The piece now in the socket: the template's own at first, exchanged by drops and hint swaps.
    BoardHex* boardHex = nullptr;
    // The record the socket was filled with; absent for a hole. Pieces move, this stays.
    CellInfo* cellInfo = nullptr;
    int cellColumn = 0;
    int cellRow = 0;
    int cellIndex = 0;
    // By board direction (LineDirectionType value); null where the board ends.
    std::array<BoardCell*, 8> neighbours{};

    BoardCell* Neighbour(LineDirectionType direction) const;

    void Init(CellInfo* ci);
    bool isSolved() const;
    // The socket takes no drop: a hole, a fixed tile, or hint mode.
    bool CheckFixedOrHint() const;
    bool CheckForRotateNoMove() const;
    void CheckAndSetParentForCurHex();
    void SetParentForAnotherHex();

    void OnDrop(engine::PointerEventData& data) override;
};
