// BoardKeyboard: the focus steps by screen direction among a socket's neighbours; a carry reuses the drag's own ends.
#include "game/board/BoardKeyboard.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/PointerEventData.h"
#include "game/base/SoundLink.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"

namespace {

// Neighbours lie every 60 degrees; one within 45 of the pressed direction is "that way",
// so the two on either side of a key that points between them both count.
constexpr float kMaxDegrees = 45.0f;
constexpr float kTieDegrees = 1.0f;
constexpr float kPi = 3.14159265f;

engine::Vec2 Unit(KeyDirection d) {
    switch (d) {
    case KeyDirection::Up: return {0, 1};
    case KeyDirection::Down: return {0, -1};
    case KeyDirection::Left: return {-1, 0};
    case KeyDirection::Right: return {1, 0};
    }
    return {0, 0};
}

bool Across(KeyDirection d) { return d == KeyDirection::Left || d == KeyDirection::Right; }

std::optional<KeyDirection> DirectionOf(const engine::KeyPress& key) {
    if (key.ctrl || key.alt) return std::nullopt;
    const std::string& n = key.name;
    if (n == "Up" || n == "W") return KeyDirection::Up;
    if (n == "Down" || n == "S") return KeyDirection::Down;
    if (n == "Left" || n == "A") return KeyDirection::Left;
    if (n == "Right" || n == "D") return KeyDirection::Right;
    return std::nullopt;
}

bool IsEnter(const engine::KeyPress& key) { return key.Is("Return") || key.Is("Keypad Enter"); }

} // namespace

int BoardKeyboard::Step(const std::vector<engine::Vec2>& centres, int from, const std::vector<int>& neighbours,
                        KeyDirection direction, float lane) {
    if (from < 0 || from >= static_cast<int>(centres.size())) return from;
    const engine::Vec2 unit = Unit(direction);
    int best = from;
    float bestAngle = kMaxDegrees;
    float bestLane = 0;
    for (int n : neighbours) {
        if (n < 0 || n >= static_cast<int>(centres.size()) || n == from) continue;
        const engine::Vec2 d = centres[static_cast<size_t>(n)] - centres[static_cast<size_t>(from)];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= 0) continue;
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (d.x * unit.x + d.y * unit.y) / length));
        const float angle = std::acos(cosine) * 180.0f / kPi;
        const engine::Vec2 at = centres[static_cast<size_t>(n)];
        const float offLane = std::fabs((Across(direction) ? at.y : at.x) - lane);
        if (angle > kMaxDegrees + kTieDegrees) continue;
        // Of two equally good, the one nearer the lane; the first listed wins a full tie.
        const bool better = best == from || angle < bestAngle - kTieDegrees ||
                            (std::fabs(angle - bestAngle) <= kTieDegrees && offLane < bestLane - 1e-3f);
        if (!better) continue;
        best = n;
        bestAngle = angle;
        bestLane = offLane;
    }
    return best;
}

void BoardKeyboard::Start() {
    if (!board) board = GetNode().GetComponent<GameBoard>();
    engine::KeyboardInput::Get(GetScene()).Listen(Lifetime(), Priority, [this](const engine::KeyPress& key) {
        return OnKey(key);
    });
}

bool BoardKeyboard::RingShown() const { return ring_ && ring_->GetNode().ActiveInHierarchy(); }

BoardCell* BoardKeyboard::FocusedCell() const {
    if (!board || focus_ < 0 || focus_ >= static_cast<int>(board->cellsList.size())) return nullptr;
    BoardCell* cell = board->cellsList[static_cast<size_t>(focus_)];
    return cell && !cell->IsDestroyed() ? cell : nullptr;
}

bool BoardKeyboard::Reachable(const BoardCell& cell) const {
    if (!cell.GetNode().ActiveInHierarchy() || !board || !board->cellsContainer) return false;
    // What a tap there would hit: something of the board's, not a popup or a lock above it.
    const engine::Node* hit = engine::EventSystem::Get(GetScene()).Raycast(cell.GetNode().WorldPosition());
    for (; hit; hit = hit->Parent()) {
        if (hit == board->cellsContainer) return true;
    }
    return false;
}

void BoardKeyboard::EnsureFocus() {
    if (!board || board->cellsList.empty()) {
        focus_ = -1;
        return;
    }
    const int count = static_cast<int>(board->cellsList.size());
    if (focus_ >= 0 && focus_ < count && board->cellsList[static_cast<size_t>(focus_)]->cellInfo) return;
    // The middle of the board, or the first socket that is not a hole.
    focus_ = (count - 1) / 2;
    for (int i = 0; i < count && !board->cellsList[static_cast<size_t>(focus_)]->cellInfo; ++i) focus_ = i;
    lane_.reset();
}

void BoardKeyboard::FocusOn(int place) {
    if (!board || place < 0 || place >= static_cast<int>(board->cellsList.size())) return;
    focus_ = place;
    lane_.reset();
    engine::KeyboardInput::Get(GetScene()).SetFocusOwner(this);
    ShowRing();
}

bool BoardKeyboard::OnKey(const engine::KeyPress& key) {
    if (!board || !GetNode().ActiveInHierarchy() || board->cellsList.empty()) return false;
    const auto direction = DirectionOf(key);
    const bool space = key.Is("Space");
    const bool enter = IsEnter(key);
    const bool escape = key.Is("Escape");
    // Tab comes here only when the buttons let it go, after their last one.
    const bool tab = key.name == "Tab" && !key.ctrl && !key.alt;
    if (!direction && !space && !enter && !escape && !tab) return false;
    EnsureFocus();
    BoardCell* cell = FocusedCell();
    if (!cell || !Reachable(*cell)) {
        if (escape && Carried()) PutBack();
        return false;
    }
    if (escape) {
        if (!Carried()) return false; // the back key, as ever
        PutBack();
        return true;
    }
    engine::KeyboardInput::Get(GetScene()).SetFocusOwner(this);
    if (!shown_ || tab) {
        // The first key only shows where the keys are.
        ShowRing();
        return true;
    }
    if (direction) {
        Move(*direction);
    } else if (space) {
        if (!Carried()) Tap();
    } else {
        PickUpOrDrop();
    }
    return true;
}

void BoardKeyboard::Move(KeyDirection direction) {
    BoardCell* cell = FocusedCell();
    if (!cell) return;
    std::vector<engine::Vec2> centres;
    centres.reserve(board->cellsList.size());
    for (BoardCell* c : board->cellsList) centres.push_back(c->GetNode().WorldPosition());
    std::vector<int> neighbours;
    for (BoardCell* n : cell->neighbours) {
        // Holes take no focus: nothing can be done there.
        if (n && n->cellInfo) neighbours.push_back(n->cellIndex);
    }
    const engine::Vec2 here = centres[static_cast<size_t>(focus_)];
    if (!lane_ || laneAcross_ != Across(direction)) {
        lane_ = Across(direction) ? here.y : here.x;
        laneAcross_ = Across(direction);
    }
    focus_ = Step(centres, focus_, neighbours, direction, *lane_);
    FollowFocus();
}

void BoardKeyboard::Tap() {
    BoardCell* cell = FocusedCell();
    if (!cell) return;
    // As a tap would: the same press and release, so hint mode, fixed tiles and the turn lock all apply.
    engine::EventSystem& events = engine::EventSystem::Get(GetScene());
    const engine::Vec2 at = cell->GetNode().WorldPosition();
    events.PointerDownWorld(at);
    events.PointerUpWorld(at);
}

void BoardKeyboard::PickUpOrDrop() {
    BoardCell* cell = FocusedCell();
    if (!cell) return;
    if (BoardHex* hex = Carried()) {
        BoardCell* from = hex->StartDragParent.Get() ? hex->StartDragParent->GetComponent<BoardCell>() : nullptr;
        SetDropMark(nullptr);
        if (cell != from) {
            engine::PointerEventData data;
            data.position = cell->GetNode().WorldPosition();
            cell->OnDrop(data);
        }
        carried_ = nullptr;
        hex->Land();
        FollowFocus();
        return;
    }
    if (board->GameView().hintMode()) {
        Tap(); // an armed hint is taken by a tap, whichever key asks
        return;
    }
    BoardHex* hex = cell->boardHex;
    if (!hex || hex->Socket() != cell || !hex->Lift()) return;
    board->Sound().PlaySound(SoundType::HexDrag, false);
    carried_ = hex;
    FollowFocus();
}

void BoardKeyboard::PutBack() {
    BoardHex* hex = Carried();
    SetDropMark(nullptr);
    carried_ = nullptr;
    if (hex) hex->Land();
    FollowFocus();
}

void BoardKeyboard::SetDropMark(BoardCell* cell) {
    if (BoardCell* old = marked_.Get(); old && old->boardHex && old->boardHex->highlight) {
        old->boardHex->highlight->GetNode().SetActive(false);
    }
    marked_ = cell;
    if (cell && cell->boardHex && cell->boardHex->highlight) cell->boardHex->highlight->GetNode().SetActive(true);
}

void BoardKeyboard::ShowRing() {
    if (!board || !board->cellsContainer) return;
    if (!ring_ || ring_->IsDestroyed()) {
        engine::Node& node = board->cellsContainer->CreateChild("FocusRing");
        ring_ = &node.AddComponent<engine::Image>();
        ring_->sprite = "focus_ring";
        ring_->raycastTarget = false;
    }
    shown_ = true;
    ring_->GetNode().SetActive(true);
    FollowFocus();
}

void BoardKeyboard::HideRing() {
    shown_ = false;
    if (ring_ && !ring_->IsDestroyed()) ring_->GetNode().SetActive(false);
}

void BoardKeyboard::FollowFocus() {
    BoardCell* cell = FocusedCell();
    if (!cell) return;
    BoardHex* hex = Carried();
    if (hex) {
        // The carried tile floats over the socket it would drop on; that socket's own
        // tile shows the drop frame when it may take it.
        engine::Node& node = hex->GetNode();
        if (engine::Node* socket = node.Parent()) socket->SetAsLastSibling();
        const engine::Vec2 lift = cell->GetNode().LocalToWorld().ApplyVector({0, cell->GetNode().Size().y * LiftShare});
        node.SetWorldPosition(cell->GetNode().WorldPosition() + lift);
        const bool target = cell != hex->Socket() && board->State().CanDropOn(cell->cellIndex);
        SetDropMark(target ? cell : nullptr);
    }
    if (!ring_ || ring_->IsDestroyed() || !shown_) return;
    engine::Node& ring = ring_->GetNode();
    ring.SetAsLastSibling();
    ring.Rect().sizeDelta = cell->GetNode().Size() * RingScale;
    ring.SetWorldPosition(cell->GetNode().WorldPosition());
    const float pieceAngle = cell->boardHex ? cell->boardHex->GetNode().Rect().angle : 0;
    ring.Rect().angle = cell->GetNode().Rect().angle + pieceAngle;
}

void BoardKeyboard::LateUpdate() {
    if (!shown_ && !Carried()) return;
    engine::KeyboardInput& keys = engine::KeyboardInput::Get(GetScene());
    if (!keys.KeysInUse() || keys.FocusOwner() != this) {
        // The pointer moved: the hand is back on the mouse.
        if (Carried()) PutBack();
        HideRing();
        return;
    }
    BoardCell* cell = FocusedCell();
    if (!cell || (Carried() && !Reachable(*cell))) {
        if (Carried()) PutBack(); // something covered the board mid-carry
        if (!cell) HideRing();
    }
    if (shown_) FollowFocus();
}

void BoardKeyboard::OnDisable() {
    if (Carried()) PutBack();
    HideRing();
}
