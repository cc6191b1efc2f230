// BoardHex: set-up from the record, the timed turn with its lock, hold turning, dragging and the line lighting.
#include "game/board/BoardHex.h"

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/Motion.h"
#include "game/base/SoundLink.h"
#include "game/board/BoardCell.h"
#include "game/board/GameBoard.h"
#include "game/puzzle/BoardState.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kLightGrey{210 / 255.0f, 210 / 255.0f, 210 / 255.0f, 1};
constexpr float kHighlightScale = 1.05f;

// The enum value is used directly as the index into the eight-element per-edge arrays.
size_t Slot(LineDirectionType d) { return static_cast<size_t>(d); }

} // namespace

// A piece without a board stays silent, because the sound player is reached through the board.
void BoardHex::Play(SoundType sound) const {
    if (board) board->Sound().PlaySound(sound, false);
}

// --- set-up and look

void BoardHex::initHex(const CellInfo* ci) {
    // Hides the old lines and marks them unlit first, since SetupLines switches on just the edges
    // that have a colour.
    ClearLines();
    // Must be set before SetupLines, which reads the tile through this pointer.
    cellInfo = ci;
    if (highlight) {
        highlight->GetNode().SetActive(false);
        // The frame stands out by 5% in total: a piece 200 units wide gets a frame of 210.
        highlight->GetNode().Rect().sizeDelta = GetNode().Size() * kHighlightScale;
    }
    if (!ci) {
        if (background) background->SetEnabled(false);
        return;
    }
    if (!ci->hexInfo) {
        // An empty place shows nothing but still takes the pointer, so it can be dropped on.
        if (background) {
            background->sprite = sprites->backgroundEmpty;
            background->color.a = 0;
        }
        return;
    }
    const HexInfo& tile = *ci->hexInfo;
    if (background) {
        if (tile.fixed) {
            background->sprite = tile.rotationType != RotationType::NoRotate ? sprites->backgroundRotateFreeze
                                                                             : sprites->backgroundFreeze;
            // Touches and drops pass to the socket beneath.
            background->raycastTarget = false;
        } else {
            switch (tile.rotationType) {
            case RotationType::RotateAndMove: background->sprite = sprites->backgroundRotate; break;
            case RotationType::RotateNoMove: background->sprite = sprites->backgroundRotateHalfFreeze; break;
            default: background->sprite = sprites->backgroundNormal; break;
            }
            SetRandomHexColor();
        }
    }
    SetupLines();
    // No lighting yet: the board lights every piece once, when all of them stand in
    // their places (CheckAllForHighlight), from a state that already knows them all.
}

// Expects the line images at their unturned angles: it records those as the base, then adds the
// tile's own turn on top.
void BoardHex::SetupLines() {
    const HexInfo* tile = Tile();
    if (!tile) return;
    const engine::Vec2 size = GetNode().Size();
    // Has to run before RotateToAngle below, or the base would already contain the tile's turn.
    for (LineDirectionType edge : HexInfo::RealValues()) {
        if (engine::Image* line = lineImages[Slot(edge)]) lineBase_[Slot(edge)] = line->GetNode().Rect().angle;
    }
    if (tile->lineColors) {
        for (const auto& [edge, color] : *tile->lineColors) {
            engine::Image* line = lineImages[Slot(edge)];
            if (!line) continue;
            line->GetNode().SetActive(true);
            // A colour without a plain sprite leaves the image's current sprite in place.
            if (const std::string* look = sprites->Plain(color)) line->sprite = *look;
            line->GetNode().Rect().sizeDelta = {size.x / 2, size.y};
        }
    }
    // Without a tween the turn is applied at once, and the turning lock is taken and released
    // within the call.
    RotateToAngle(tile->GetRotationAngle(), false);
}

// Hides the images and resets their lit flags; sprites and angles stay as they were.
void BoardHex::ClearLines() {
    for (size_t d = 0; d < crystalStates.size(); ++d) {
        if (engine::Image* line = lineImages[d]) line->GetNode().SetActive(false);
        crystalStates[d] = false;
    }
}

// White and light grey are equally likely, so tiles side by side differ a little. The whole colour
// is replaced, alpha included.
void BoardHex::SetRandomHexColor() {
    if (background) background->color = engine::Random::Value() <= 0.5f ? kWhite : kLightGrey;
}

void BoardHex::SetNormalHexColor() {
    if (background) background->color = kWhite;
}

// Turns the piece back by rotVal and its child lines forward by the same amount, so the lines keep
// their direction relative to the socket while the backdrop does not. For 30 the value becomes 60:
// the piece stands at -60 and each line gains 60. The piece's angle is overwritten but the lines'
// angles are added to, so a repeated call turns the lines again.
void BoardHex::SetRotation(float rotVal) {
    // On a board turned by an odd multiple of 30 degrees the backdrop stands on a corner.
    if (IsOddMultipleOf30(rotVal)) rotVal += 30;
    GetNode().Rect().angle = -rotVal;
    for (LineDirectionType edge : HexInfo::RealValues()) {
        if (engine::Image* line = lineImages[Slot(edge)]) line->GetNode().Rect().angle += rotVal;
    }
}

// --- turning

void BoardHex::RotateToAngle(float angle, bool tween) {
    // The angle is an amount to add, not a target. An animated turn computes its end from where
    // the line is now, so a second turn must not start during the first: a line going from 0 to
    // -60 and tapped again at -30 would head for -90, between two edges. The lock, held for 0.375
    // s, outlasts the 0.25 s animation and prevents this.
    iAmRotating = true;
    for (LineDirectionType edge : HexInfo::RealValues()) {
        engine::Image* line = lineImages[Slot(edge)];
        if (!line) continue;
        engine::Node& node = line->GetNode();
        if (tween) {
            engine::ui::RotateTo(node, node.Rect().angle + angle, motion::Seconds(HEX_ROTATION_SPEED))
                .SetEase(engine::Ease::InOutCubic);
        } else {
            node.Rect().angle += angle;
        }
    }
    if (!tween) {
        iAmRotating = false;
        return;
    }
    // The lock is a rule of play, not part of the picture: with reduced motion the turn is
    // shown in a blink, but the check and the lock keep their times, so two quick taps
    // still turn the tile once.
    engine::Tween::DelayedCall(Lifetime(), RotationFinishDelay, [this] { OnHexRotationFinished(); });
}

// The board's state was already turned in TurnOneStep; what waits until now is the picture of it.
// The neighbours are relit too, because their ends facing this tile may have gained or lost a
// join.
void BoardHex::OnHexRotationFinished() {
    UpdateHighLight();
    CheckNeighboursHighLight();
    // A turn that leaves this place unsolved cannot have finished the board, so the report is
    // skipped.
    if (board && CheckCellSolved()) board->ReportIfFinished();
    engine::Tween::DelayedCall(Lifetime(), RotationUnlockDelay, [this] { iAmRotating = false; });
}

// The state moves first and may refuse; then nothing turns on screen and no sound plays. One step
// is 60 degrees, so six steps bring the lines round to where they began.
bool BoardHex::TurnOneStep() {
    if (!board || !board->ApplyMove(BoardMove::Turn(Place()))) return false;
    RotateToAngle(-60, true);
    Play(SoundType::HexDrag);
    return true;
}

engine::Routine BoardHex::OnTouchDown() {
    while (true) {
        // A mouse without a pressed button, or a second finger, ends the hold.
        const engine::EventSystem* events = engine::EventSystem::Current();
        if (!events || events->TouchCount() != 1) co_return;
        // The wait comes before the turn, so a quick tap ends the hold before it turns anything
        // and is left to OnClick. A tile held for 1.2 s turns at about 0.5 s and 1.0 s. This loop
        // does not look at the turning lock; the step has to stay longer than the lock's 0.375 s.
        co_await engine::Wait(HoldStepSeconds);
        if (!TurnOneStep()) co_return;
    }
}

void BoardHex::StopTouchDown() {
    if (touchDown_) StopRoutine(touchDown_);
    touchDown_ = {};
}

// The order decides what a tap means: hint mode takes it first, then a swap by taps, and a turn is
// what remains. The first-turn mark and the highlight timer are updated before that, so they react
// even to a tap that turns nothing.
void BoardHex::OnClick() {
    if (!board || HintFlightBlocks()) return;
    IGameViewLink& view = board->GameView();
    view.SetUserMadeFirstTurn();
    view.ResetHighlightTimer();
    if (view.hintMode()) {
        UseHint();
        return;
    }
    if (BoardCell* socket = Socket(); socket && board->TapToSwap(*socket)) return;
    if (!iAmRotating) TurnOneStep();
}

// --- dragging

void BoardHex::SetZoom(bool enlarge) {
    const float scale = enlarge ? upScale : 1.0f;
    engine::ui::ScaleTo(GetNode(), scale, motion::Seconds(ZoomSeconds));
}

bool BoardHex::CantDrag() const { return !board || HintFlightBlocks() || !board->State().CanDrag(Place()); }

bool BoardHex::CheckForNull() const { return !Tile(); }

void BoardHex::SetHighlight(bool on) {
    if (highlight) highlight->GetNode().SetActive(on);
}

// --- the solved check

BoardCell* BoardHex::Socket() const {
    // The socket is looked up from the parent node, not stored, so reparenting the piece is what
    // changes its place. Whoever reparents it must also update the socket's boardHex and call
    // MovedTo.
    engine::Node* parent = GetNode().Parent();
    return parent ? parent->GetComponent<BoardCell>() : nullptr;
}

int BoardHex::Place() const {
    const BoardCell* socket = Socket();
    return socket ? socket->cellIndex : -1;
}

// Call it after the board has applied the move: it fetches the record now held for the new place,
// and lighting drawn from the old record would show the wrong tile.
void BoardHex::MovedTo(BoardCell& socket) {
    if (board) cellInfo = board->State().At(socket.cellIndex);
    GetNode().SetName("Hex " + std::to_string(socket.cellIndex));
}

bool BoardHex::CheckCellSolved() const {
    const int place = Place();
    return board && place >= 0 && board->State().IsCellSolved(place);
}

bool BoardHex::CheckCrystallHighlighted(LineDirectionType ldt) const {
    const int place = Place();
    return board && place >= 0 && board->State().EdgeJoins(place, ldt);
}

// --- lighting

void BoardHex::ShowPlain(LineDirectionType edge, LineColorType color) {
    // With no plain sprite for the colour an empty name is passed on, which updates the lit flag
    // but leaves the picture alone.
    const std::string* look = sprites->Plain(color);
    AnimateCrystallHighlight(edge, LineColorType::NoColor, look ? *look : std::string(), false, false);
}

// Recomputes every coloured edge from the board's state instead of tracking changes, so it can be
// called at any time after a move; edges whose lit flag has not changed are skipped further down.
// Pieces outside a socket, empty places and educationFake records are left as they are.
void BoardHex::UpdateHighLight() {
    if (!board) return;
    ++board->updateHighLightCalls;
    const int place = Place();
    if (!cellInfo || place < 0 || !cellInfo->hexInfo || cellInfo->educationFake) return;
    const HexInfo& tile = *cellInfo->hexInfo;
    if (!tile.lineColors) return;
    const BoardState& state = board->State();
    for (const auto& [edge, own] : *tile.lineColors) {
        const LineEndLight light = state.Light(place, edge);
        if (!light.lit) {
            ShowPlain(edge, own);
        } else if (own != LineColorType::Transparent) {
            const std::string* lit = sprites->Light(own);
            AnimateCrystallHighlight(edge, LineColorType::NoColor, lit ? *lit : std::string(), true, false);
        } else {
            // Forced: a lit transparent end follows its neighbour's colour even while it stays lit.
            const std::string* litBy = sprites->TransparentLitBy(light.facing);
            AnimateCrystallHighlight(edge, LineColorType::NoColor, litBy ? *litBy : std::string(), true, true);
        }
    }
}

// Each neighbour relights itself and does not pass the call on, so the update stops one socket
// away.
void BoardHex::CheckNeighboursHighLight() {
    const BoardCell* socket = Socket();
    if (!socket) return;
    for (BoardCell* neighbour : socket->neighbours) {
        if (neighbour && neighbour->boardHex) neighbour->boardHex->UpdateHighLight();
    }
}

// Cross-fades an edge to another sprite: the overlay fades in with the new look while the line
// fades out, then the line takes over the sprite at full alpha and the overlay is hidden, ready
// for the next change. The colour parameter is not used; the look comes entirely from the sprite
// name.
void BoardHex::AnimateCrystallHighlight(LineDirectionType ldt, LineColorType, const std::string& current_color,
                                        bool newState, bool force) {
    const size_t slot = Slot(ldt);
    if (slot >= crystalStates.size()) return;
    if (crystalStates[slot] == newState && !force) return;
    // Set before the image checks, so the flag follows the board's state even for an edge that has
    // nothing to draw.
    crystalStates[slot] = newState;
    engine::Image* line = lineImages[slot];
    engine::Image* fake = fakeImages[slot];
    // A colour without a look (a broken file's NoColor end) keeps what it shows.
    if (!line || !fake || current_color.empty()) return;
    fake->GetNode().SetActive(true);
    fake->sprite = current_color;
    fake->color = TransparentColor;
    engine::ui::Fade(*line, 0, motion::Seconds(CrossFadeSeconds));
    // The sprite name is copied into the callback because current_color may refer to a temporary,
    // as in ShowPlain, that is gone when the fade ends.
    engine::ui::Fade(*fake, 1, motion::Seconds(CrossFadeSeconds)).OnComplete([line, fake, sprite = current_color] {
        line->sprite = sprite;
        line->color = kWhite;
        fake->GetNode().SetActive(false);
    });
}

// "FakeTopLeft" loses its four-letter prefix and gives the overlay of TopLeft; "TopLeft" gives the
// line itself. A bare "Fake" leaves an empty name and yields null, and a leading digit is refused
// before parsing, so a number cannot stand for an edge.
engine::Image* BoardHex::getFieldByType(std::string_view fieldName) const {
    constexpr std::string_view fakePrefix = "Fake";
    const bool fake = fieldName.starts_with(fakePrefix);
    const std::string_view edgeName = fake ? fieldName.substr(fakePrefix.size()) : fieldName;
    if (edgeName.empty() || (edgeName[0] >= '0' && edgeName[0] <= '9')) return nullptr;
    const auto edge = ParseEnum<LineDirectionType>(edgeName);
    if (!edge) return nullptr;
    return fake ? fakeImages[Slot(*edge)] : lineImages[Slot(*edge)];
}

// --- pointer and drag events

void BoardHex::OnPointerDown(engine::PointerEventData&) {
    if (!board || iAmRotating || HintFlightBlocks()) return;
    const int place = Place();
    // Turning is tested first: a tile that can both turn and move starts the hold here without a
    // sound, as TurnOneStep plays its own.
    if (board->State().CanTurn(place)) {
        // There is a single handle, so an earlier hold is stopped before its handle is
        // overwritten.
        StopTouchDown();
        touchDown_ = StartRoutine(OnTouchDown());
    } else if (board->State().CanDrag(place)) {
        Play(SoundType::HexDrag); // a tile that only moves is picked up
    }
}

void BoardHex::OnPointerUp(engine::PointerEventData&) { StopTouchDown(); }

void BoardHex::OnScroll(engine::PointerEventData&) {
    // A wheel step over a tile is a tap: it turns (or, in hint mode, takes the hint).
    if (board && !board->isDragging) OnClick();
}

void BoardHex::OnPointerEnter(engine::PointerEventData&) {
    if (!board || !board->isDragging || !board->draggingHex()) return;
    // Marks a place where the dragged piece can go.
    if (board->State().CanDropOn(Place())) SetHighlight(true);
}

// Sliding off the piece ends the hold as well, so it does not go on turning once the pointer has
// left.
void BoardHex::OnPointerExit(engine::PointerEventData&) {
    StopTouchDown();
    if (board && board->isDragging) SetHighlight(false);
}

void BoardHex::OnPointerClick(engine::PointerEventData&) { OnClick(); }

// The result is kept for the rest of the gesture: after a refused lift, OnDrag and OnEndDrag do
// nothing, and Land does not clear a drag that was not started here.
void BoardHex::OnBeginDrag(engine::PointerEventData&) { dragAccepted_ = Lift(); }

bool BoardHex::Lift() {
    if (CantDrag()) return false;
    board->isDragging = true;
    board->SetDraggingHex(this);
    engine::Node& node = GetNode();
    if (engine::Node* socket = node.Parent()) socket->SetAsLastSibling();
    // Both are remembered for Land, which compares parents to tell whether a drop took the piece.
    StartDragPosition = node.WorldPosition();
    StartDragParent = node.Parent();
    // The sockets and pieces beneath must get the pointer, and the drop.
    if (background) background->raycastTarget = false;
    SetZoom(true);
    return true;
}

void BoardHex::OnDrag(engine::PointerEventData& data) {
    if (!dragAccepted_) return;
    // Checked again on every move, since hint mode or a hint flight can begin during the drag; the
    // piece then stays where it is until the drag ends.
    if (board->GameView().hintMode() || CantDrag()) return;
    GetNode().SetWorldPosition(data.position);
}

void BoardHex::OnEndDrag(engine::PointerEventData&) {
    if (!dragAccepted_) return;
    dragAccepted_ = false;
    Land();
}

// Relies on the drop being handled before the end of the drag: BoardCell::OnDrop has by then hung
// the piece under its new socket. An unchanged parent therefore means no drop was accepted, and
// the piece returns to its starting point.
void BoardHex::Land() {
    if (!board) return;
    engine::Node& node = GetNode();
    if (StartDragParent.Is(node.Parent())) {
        node.SetWorldPosition(StartDragPosition);
    } else if (!CantDrag()) {
        Play(SoundType::HexDrop);
    }
    // A drag that ends where it began still counts as the player's first action and restarts the
    // highlight timer.
    IGameViewLink& view = board->GameView();
    view.SetUserMadeFirstTurn();
    view.ResetHighlightTimer();
    // Undoes what Lift switched off; without it the piece would no longer receive the pointer.
    if (background) background->raycastTarget = true;
    SetZoom(false);
    board->isDragging = false;
    board->SetDraggingHex(nullptr);
}
