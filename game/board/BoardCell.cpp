// BoardCell: a drop swaps the dragged piece with the socket's own, each into the other's socket.
#include "game/board/BoardCell.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/Motion.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"

namespace {

constexpr float kSlideSeconds = 0.1f;

} // namespace

BoardCell* BoardCell::Neighbour(LineDirectionType direction) const {
    const auto slot = static_cast<size_t>(direction);
    return slot < neighbours.size() ? neighbours[slot] : nullptr;
}

bool BoardCell::IsNeighbour(const BoardCell& other) const {
    for (const BoardCell* n : neighbours) {
        if (n == &other) return true;
    }
    return false;
}

void BoardCell::Init(const CellInfo* ci) {
    cellInfo = ci ? std::optional<CellInfo>(*ci) : std::nullopt;
    if (ci) {
        if (boardHex) boardHex->initHex(ci);
        return;
    }
    // A hole shows nothing and takes no pointer events.
    if (background) background->SetEnabled(false);
    if (boardHex) boardHex->GetNode().SetActive(false);
}

bool BoardCell::isSolved() const { return !board || board->State().IsCellSolved(cellIndex); }

void BoardCell::CheckAndSetParentForCurHex(BoardCell& from) {
    BoardHex* mine = boardHex;
    if (!mine) return;
    engine::Node& node = mine->GetNode();
    // Keeps where it is on screen and slides over into the other socket.
    const engine::Vec2 world = node.WorldPosition();
    node.SetParent(from.GetNode());
    node.SetWorldPosition(world);
    from.boardHex = mine;
    mine->MovedTo(from);
    engine::ui::MoveTo(node, {0, 0}, motion::Seconds(kSlideSeconds));
    mine->UpdateHighLight();
    mine->CheckNeighboursHighLight();
    if (mine->highlight) mine->highlight->GetNode().SetActive(false);
}

void BoardCell::SetParentForAnotherHex(BoardHex& dragged) {
    engine::Node& node = dragged.GetNode();
    node.SetParent(GetNode());
    node.Rect().anchoredPosition = {0, 0};
    boardHex = &dragged;
    dragged.MovedTo(*this);
    board->SetDraggingHex(nullptr);
    dragged.UpdateHighLight();
    dragged.CheckNeighboursHighLight();
}

void BoardCell::OnDrop(engine::PointerEventData&) {
    if (!board) return;
    auto refuse = [this] {
        // The frame the drag switched on over this socket's piece goes off with the refusal.
        if (boardHex && boardHex->highlight) boardHex->highlight->GetNode().SetActive(false);
    };
    // No drop is taken while the player is choosing a piece for a hint, nor by a
    // socket whose piece is still flying in from a hint.
    if (board->GameView().hintMode() || hintLocked) return refuse();
    BoardHex* dragged = board->draggingHex();
    if (!dragged) {
        if (board->State().CanDropOn(cellIndex)) board->ReportIfFinished();
        return;
    }
    BoardCell* from = dragged->Socket();
    if (!from || from->hintLocked || !board->ApplyMove(BoardMove::Swap(from->cellIndex, cellIndex))) return refuse();
    GetNode().SetAsLastSibling();
    CheckAndSetParentForCurHex(*from);
    SetParentForAnotherHex(*dragged);
    board->ReportIfFinished();
}

void BoardCell::OnPointerClick(engine::PointerEventData&) {
    if (!board) return;
    if (hintLocked || !boardHex || boardHex->Socket() != this) {
        // A tap on an empty place, or one a hint is flying to, is a tap off the choice.
        board->Hint().DisableHint();
        return;
    }
    // A fixed tile, or the tile lifted by a tap, lets the tap through to here.
    if (board->TapToSwap(*this)) return;
    const HexInfo* tile = board->State().TileAt(cellIndex);
    if (tile && tile->fixed && board->GameView().hintMode()) boardHex->UseHint();
}
