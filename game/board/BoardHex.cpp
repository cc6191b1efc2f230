// BoardHex: set-up from the record, the timed turn with its lock, hold turning, dragging and the line lighting.
#include "game/board/BoardHex.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/board/BoardCell.h"
#include "game/board/GameBoard.h"
#include "game/puzzle/LineJoin.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kLightGrey{210 / 255.0f, 210 / 255.0f, 210 / 255.0f, 1};
constexpr float kHighlightScale = 1.05f;

size_t Slot(LineDirectionType d) { return static_cast<size_t>(d); }

// The board direction an own edge points in: a tile that never turns points its edges
// straight at the board.
LineDirectionType Pointing(const HexInfo& tile, LineDirectionType edge) {
    return tile.rotationType == RotationType::NoRotate ? edge : tile.GetRotatedDirection(edge);
}

const HexInfo* TileOf(const BoardCell* cell) {
    if (!cell || !cell->boardHex || !cell->boardHex->cellInfo || !cell->boardHex->cellInfo->hexInfo) return nullptr;
    return &*cell->boardHex->cellInfo->hexInfo;
}

void Play(SoundType sound) { GameBoard::Links().audio->PlaySound(sound, false); }

} // namespace

// --- set-up and look

void BoardHex::initHex(CellInfo* ci) {
    ClearLines();
    cellInfo = ci;
    if (highlight) {
        highlight->GetNode().SetActive(false);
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
    UpdateHighLight();
}

void BoardHex::SetupLines() {
    const HexInfo* tile = Tile();
    if (!tile) return;
    const engine::Vec2 size = GetNode().Size();
    if (tile->lineColors) {
        for (const auto& [edge, color] : *tile->lineColors) {
            engine::Image* line = lineImages[Slot(edge)];
            if (!line) continue;
            line->GetNode().SetActive(true);
            if (const std::string* look = sprites->Plain(color)) line->sprite = *look;
            line->GetNode().Rect().sizeDelta = {size.x / 2, size.y};
        }
    }
    RotateToAngle(tile->GetRotationAngle(), false);
}

void BoardHex::ClearLines() {
    for (size_t d = 0; d < crystalStates.size(); ++d) {
        if (engine::Image* line = lineImages[d]) line->GetNode().SetActive(false);
        crystalStates[d] = false;
    }
}

void BoardHex::SetRandomHexColor() {
    if (background) background->color = engine::Random::Value() <= 0.5f ? kWhite : kLightGrey;
}

void BoardHex::SetNormalHexColor() {
    if (background) background->color = kWhite;
}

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
    iAmRotating = true;
    for (LineDirectionType edge : HexInfo::RealValues()) {
        engine::Image* line = lineImages[Slot(edge)];
        if (!line) continue;
        engine::Node& node = line->GetNode();
        if (tween) {
            engine::ui::RotateTo(node, node.Rect().angle + angle, HEX_ROTATION_SPEED).SetEase(engine::Ease::InOutCubic);
        } else {
            node.Rect().angle += angle;
        }
    }
    if (!tween) {
        iAmRotating = false;
        return;
    }
    engine::Tween::DelayedCall(Lifetime(), RotationFinishDelay, [this] { OnHexRotationFinished(); });
}

void BoardHex::OnHexRotationFinished() {
    UpdateHighLight();
    CheckNeighboursHighLight();
    if (CheckCellSolved()) {
        if (GameBoard* board = GameBoard::inst(); board && board->CheckForFinish()) {
            GameBoard::Links().gameView->FinishGame();
        }
    }
    engine::Tween::DelayedCall(Lifetime(), RotationUnlockDelay, [this] { iAmRotating = false; });
}

void BoardHex::TurnOneStep() {
    Tile()->RotateNext();
    RotateToAngle(-60, true);
    Play(SoundType::HexDrag);
}

engine::Routine BoardHex::OnTouchDown() {
    while (true) {
        // A mouse without a pressed button, or a second finger, ends the hold.
        const engine::EventSystem* events = engine::EventSystem::Current();
        if (!events || events->TouchCount() != 1) co_return;
        co_await engine::Wait(HoldStepSeconds);
        if (!Tile()) co_return;
        TurnOneStep();
    }
}

void BoardHex::StopTouchDown() {
    if (touchDown_) StopRoutine(touchDown_);
    touchDown_ = {};
}

void BoardHex::OnClick() {
    IGameViewLink& view = *GameBoard::Links().gameView;
    view.SetUserMakedFirstTurn();
    view.ResetHighlightTimer();
    if (view.hintMode()) {
        UseHint();
        return;
    }
    const HexInfo* tile = Tile();
    if (tile && tile->rotationType != RotationType::NoRotate && !tile->fixed && !iAmRotating) TurnOneStep();
}

void BoardHex::UseHint() { GameBoard::Links().hint->UseHint(*this); }

// --- dragging

void BoardHex::SetZoom(bool enlarge) {
    const float scale = enlarge ? upScale : 1.0f;
    engine::ui::ScaleTo(GetNode(), scale, ZoomSeconds);
}

bool BoardHex::CantDrag() const {
    const HexInfo* tile = Tile();
    return !tile || tile->rotationType == RotationType::RotateNoMove || tile->fixed;
}

bool BoardHex::CheckForNull() const { return !Tile(); }

void BoardHex::SetHighlight(bool on) {
    if (highlight) highlight->GetNode().SetActive(on);
}

// --- the solved check

BoardCell* BoardHex::Socket() const {
    engine::Node* parent = GetNode().Parent();
    return parent ? parent->GetComponent<BoardCell>() : nullptr;
}

bool BoardHex::CheckCellSolved() const {
    if (!Socket()) return false;
    if (!cellInfo || cellInfo->educationFake) return true;
    const HexInfo* tile = Tile();
    if (!tile || !tile->lineColors) return true;
    for (const auto& [edge, color] : *tile->lineColors) {
        (void)color;
        if (!CheckCrystallHighlighted(edge)) return false;
    }
    return true;
}

bool BoardHex::CheckCrystallHighlighted(LineDirectionType ldt) const {
    const HexInfo* tile = Tile();
    const BoardCell* socket = Socket();
    if (!tile || !socket) return false;
    const LineColorType own =
        tile->lineColors ? tile->lineColors->Find(ldt).value_or(LineColorType::NoColor) : LineColorType::NoColor;
    const LineDirectionType k = Pointing(*tile, ldt);
    const HexInfo* other = TileOf(socket->Neighbour(k));
    if (!other) return false;
    return LineEndsJoin(own, other->ColorFor(k));
}

// --- lighting

void BoardHex::ShowPlain(LineDirectionType edge, LineColorType color) {
    if (const std::string* look = sprites->Plain(color)) {
        AnimateCrystallHighlight(edge, LineColorType::NoColor, *look, false, false);
    }
}

void BoardHex::UpdateHighLight() {
    if (GameBoard* board = GameBoard::inst()) ++board->updateHighLightCalls;
    const BoardCell* socket = Socket();
    if (!cellInfo || !socket || !cellInfo->hexInfo || cellInfo->educationFake) return;
    const HexInfo& tile = *cellInfo->hexInfo;
    if (!tile.lineColors) return;
    for (const auto& [edge, own] : *tile.lineColors) {
        const LineDirectionType k = Pointing(tile, edge);
        const HexInfo* other = TileOf(socket->Neighbour(k));
        if (!other) {
            ShowPlain(edge, own);
            continue;
        }
        const LineColorType facing = other->ColorFor(k);
        if (own != LineColorType::Transparent) {
            const std::string* lit = sprites->Light(own);
            if ((facing == own || facing == LineColorType::Transparent) && lit) {
                AnimateCrystallHighlight(edge, LineColorType::NoColor, *lit, true, false);
            } else {
                ShowPlain(edge, own);
            }
            continue;
        }
        if (facing == LineColorType::Transparent) {
            ShowPlain(edge, own);
        } else if (const std::string* litBy = sprites->TransparentLitBy(facing)) {
            // Forced: a lit transparent end follows its neighbour's colour even while it stays lit.
            AnimateCrystallHighlight(edge, LineColorType::NoColor, *litBy, true, true);
        } else {
            ShowPlain(edge, own);
        }
    }
}

void BoardHex::CheckNeighboursHighLight() {
    const BoardCell* socket = Socket();
    if (!socket) return;
    for (BoardCell* neighbour : socket->neighbours) {
        if (neighbour && neighbour->boardHex) neighbour->boardHex->UpdateHighLight();
    }
}

void BoardHex::AnimateCrystallHighlight(LineDirectionType ldt, LineColorType, const std::string& current_color,
                                        bool newState, bool force) {
    const size_t slot = Slot(ldt);
    if (slot >= crystalStates.size()) return;
    if (crystalStates[slot] == newState && !force) return;
    crystalStates[slot] = newState;
    engine::Image* line = lineImages[slot];
    engine::Image* fake = fakeImages[slot];
    if (!line || !fake) return;
    fake->GetNode().SetActive(true);
    fake->sprite = current_color;
    fake->color = TransparentColor;
    engine::ui::Fade(*line, 0, CrossFadeSeconds);
    engine::ui::Fade(*fake, 1, CrossFadeSeconds).OnComplete([line, fake, sprite = current_color] {
        line->sprite = sprite;
        line->color = kWhite;
        fake->GetNode().SetActive(false);
    });
}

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
    const HexInfo* tile = Tile();
    if (!tile || tile->fixed || iAmRotating) return;
    if (tile->rotationType != RotationType::NoRotate) {
        StopTouchDown();
        touchDown_ = StartRoutine(OnTouchDown());
    } else {
        Play(SoundType::HexDrag);
    }
}

void BoardHex::OnPointerUp(engine::PointerEventData&) { StopTouchDown(); }

void BoardHex::OnPointerEnter(engine::PointerEventData&) {
    const GameBoard* board = GameBoard::inst();
    if (!board || !board->isDragging || !draggingHex()) return;
    const HexInfo* tile = Tile();
    if (CheckForNull() || (!tile->fixed && tile->rotationType != RotationType::RotateNoMove)) SetHighlight(true);
}

void BoardHex::OnPointerExit(engine::PointerEventData&) {
    StopTouchDown();
    const GameBoard* board = GameBoard::inst();
    if (board && board->isDragging) SetHighlight(false);
}

void BoardHex::OnPointerClick(engine::PointerEventData&) { OnClick(); }

void BoardHex::OnBeginDrag(engine::PointerEventData&) {
    dragAccepted_ = !CantDrag();
    if (!dragAccepted_) return;
    if (GameBoard* board = GameBoard::inst()) board->isDragging = true;
    SetDraggingHex(this);
    engine::Node& node = GetNode();
    if (engine::Node* socket = node.Parent()) socket->SetAsLastSibling();
    StartDragPosition = node.WorldPosition();
    StartDragParent = node.Parent();
    // The sockets and pieces beneath must get the pointer, and the drop.
    if (background) background->raycastTarget = false;
    SetZoom(true);
}

void BoardHex::OnDrag(engine::PointerEventData& data) {
    if (!dragAccepted_) return;
    if (GameBoard::Links().gameView->hintMode() || CantDrag()) return;
    GetNode().SetWorldPosition(data.position);
}

void BoardHex::OnEndDrag(engine::PointerEventData&) {
    if (!dragAccepted_) return;
    dragAccepted_ = false;
    engine::Node& node = GetNode();
    if (StartDragParent.Is(node.Parent())) {
        node.SetWorldPosition(StartDragPosition);
    } else if (const HexInfo* tile = Tile(); tile && tile->rotationType != RotationType::RotateNoMove && !tile->fixed) {
        Play(SoundType::HexDrop);
    }
    IGameViewLink& view = *GameBoard::Links().gameView;
    view.SetUserMakedFirstTurn();
    view.ResetHighlightTimer();
    if (background) background->raycastTarget = true;
    SetZoom(false);
    if (GameBoard* board = GameBoard::inst()) board->isDragging = false;
    SetDraggingHex(nullptr);
}
