// BoardHex: the piece the player touches: its look, turning by tap and by hold, dragging, lighting and its solved check.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/WeakRef.h"
#include "game/board/HexSprites.h"
#include "game/puzzle/CellInfo.h"

namespace engine {
class Image;
class Node;
} // namespace engine

class BoardCell;

// Every socket holds exactly one piece; a hole's piece is inactive. The piece shows
// the record it holds (`cellInfo`, a record of the level's start layout, which is the
// live state of the tile: turning changes its currentRotation in place).
//
// Line images: one per own edge, named after the edge and turned to point at it, with
// an overlay "Fake" + edge name for cross-fades. They hang under the piece, so the
// piece's backdrop and its lines turn separately: the board's display turn is taken
// out of the backdrop (SetRotation) but kept on the lines, and a tap turns only the lines.
class BoardHex : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    static constexpr float HEX_ROTATION_SPEED = 0.25f;  // seconds of an animated turn
    // A turn's lighting and completion check come a little before its animation ends.
    static constexpr float RotationFinishDelay = 0.225f;
    // ... and the piece takes turns again this long after that: 0.375 s from the start.
    static constexpr float RotationUnlockDelay = 0.15f;
    static constexpr float HoldStepSeconds = 0.5f;
    static constexpr float CrossFadeSeconds = 0.3f;
    static constexpr float ZoomSeconds = 0.1f;
    static constexpr float upScale = 1.1f;  // of a piece while it is dragged
    static constexpr float speed = 10;      // world units per second of a hint swap
    static constexpr engine::Color TransparentColor{1, 1, 1, 0};

    // --- set up by the socket template
    engine::Image* background = nullptr;  // on the piece's own node
    engine::Image* shadow = nullptr;      // for the finish panel
    engine::Image* highlight = nullptr;   // the frame of a drop target
    // By LineDirectionType value; null for NoDirection and BaseSum.
    std::array<engine::Image*, 8> lineImages{};
    std::array<engine::Image*, 8> fakeImages{};
    std::shared_ptr<const HexSprites> sprites = HexSprites::Default();

    // --- state
    CellInfo* cellInfo = nullptr;         // absent for a hole
    std::array<bool, 8> crystalStates{};  // by own edge: shown lit
    engine::Vec2 StartDragPosition{};
    engine::WeakRef<engine::Node> StartDragParent;

    // The piece whose drag is under way, or null.
    static BoardHex* draggingHex() { return draggingHex_.Get(); }
    static void SetDraggingHex(BoardHex* hex) { draggingHex_ = hex; }

    // --- set-up and look
    void initHex(CellInfo* ci);
    void SetupLines();
    void ClearLines();
    void SetRandomHexColor();
    void SetNormalHexColor();
    void SetRotation(float rotVal);

    // --- turning
    void RotateToAngle(float angle, bool tween);
    void OnHexRotationFinished();
    engine::Routine OnTouchDown();
    void OnClick();
    bool IsRotating() const { return iAmRotating; }

    // --- dragging
    void SetZoom(bool enlarge);
    bool CantDrag() const;
    bool CheckForNull() const;

    // --- the solved check
    bool CheckCellSolved() const;
    bool CheckCrystallHighlighted(LineDirectionType ldt) const;

    // --- lighting
    void UpdateHighLight();
    void CheckNeighboursHighLight();
    void AnimateCrystallHighlight(LineDirectionType ldt, LineColorType lct, const std::string& current_color,
                                  bool newState, bool force);

    void UseHint();

    // The line image or overlay of that exact name ("TopLeft", "FakeTopLeft"), or null.
    engine::Image* getFieldByType(std::string_view fieldName) const;
    // The socket this piece hangs under, or null (during a hint swap).
    BoardCell* Socket() const;

    // --- pointer and drag events
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

private:
    const HexInfo* Tile() const { return cellInfo && cellInfo->hexInfo ? &*cellInfo->hexInfo : nullptr; }
    HexInfo* Tile() { return cellInfo && cellInfo->hexInfo ? &*cellInfo->hexInfo : nullptr; }
    void TurnOneStep();
    void StopTouchDown();
    void SetHighlight(bool on);
    void ShowPlain(LineDirectionType edge, LineColorType color);

    static inline engine::WeakRef<BoardHex> draggingHex_;

    engine::RoutineHandle touchDown_;
    bool iAmRotating = false;
    bool dragAccepted_ = false;  // this drag began on a piece that may be dragged
};
