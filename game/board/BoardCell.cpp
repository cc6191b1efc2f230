// BoardCell: a drop swaps the dragged piece with the socket's own, each into the other's socket.
#include "game/board/BoardCell.h"

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"

namespace {

constexpr float kSlideSeconds = 0.1f;

} // namespace

BoardCell* BoardCell::Neighbour(LineDirectionType direction) const {
    const auto slot = static_cast<size_t>(direction);
    return slot < neighbours.size() ? neighbours[slot] : nullptr;
}

void BoardCell::Init(CellInfo* ci) {
    cellInfo = ci;
    if (ci) {
        if (boardHex) boardHex->initHex(ci);
        return;
    }
    // A hole shows nothing and takes no pointer events.
    if (background) background->SetEnabled(false);
    if (boardHex) boardHex->GetNode().SetActive(false);
}

bool BoardCell::isSolved() const {
    if (boardHex && boardHex->cellInfo && boardHex->cellInfo->hexInfo) return boardHex->CheckCellSolved();
    return true;
}

bool BoardCell::CheckFixedOrHint() const {
    if (boardHex && (!boardHex->cellInfo || (boardHex->cellInfo->hexInfo && boardHex->cellInfo->hexInfo->fixed))) {
        return true;
    }
    return GameBoard::Links().gameView->hintMode();
}

bool BoardCell::CheckForRotateNoMove() const {
    return boardHex && boardHex->cellInfo && boardHex->cellInfo->hexInfo &&
           boardHex->cellInfo->hexInfo->rotationType == RotationType::RotateNoMove;
}

void BoardCell::CheckAndSetParentForCurHex() {
    BoardHex* dragged = BoardHex::draggingHex();
    if (!dragged) return;
    engine::Node* fromNode = dragged->GetNode().Parent();
    BoardCell* from = fromNode ? fromNode->GetComponent<BoardCell>() : nullptr;
    BoardHex* mine = boardHex;
    if (!mine || !from || !from->boardHex) return;
    engine::Node& node = mine->GetNode();
    // Keeps where it is on screen and slides over into the other socket.
    const engine::Vec2 world = node.WorldPosition();
    node.SetParent(from->GetNode());
    node.SetWorldPosition(world);
    from->boardHex = mine;
    engine::ui::MoveTo(node, {0, 0}, kSlideSeconds);
    mine->UpdateHighLight();
    mine->CheckNeighboursHighLight();
    if (mine->highlight) mine->highlight->GetNode().SetActive(false);
}

void BoardCell::SetParentForAnotherHex() {
    BoardHex* dragged = BoardHex::draggingHex();
    if (!dragged) return;
    engine::Node& node = dragged->GetNode();
    node.SetParent(GetNode());
    node.Rect().anchoredPosition = {0, 0};
    boardHex = dragged;
    BoardHex::SetDraggingHex(nullptr);
    dragged->UpdateHighLight();
    dragged->CheckNeighboursHighLight();
}

void BoardCell::OnDrop(engine::PointerEventData&) {
    if (CheckFixedOrHint()) {
        // The frame the drag switched on over this socket's piece goes off with the refusal.
        if (boardHex && boardHex->highlight) boardHex->highlight->GetNode().SetActive(false);
        return;
    }
    if (BoardHex::draggingHex()) {
        if (CheckForRotateNoMove()) return;
        GetNode().SetAsLastSibling();
        CheckAndSetParentForCurHex();
        SetParentForAnotherHex();
    }
    if (GameBoard* board = GameBoard::inst(); board && board->CheckForFinish()) {
        GameBoard::Links().gameView->FinishGame();
    }
}
