// BoardHex: the piece the player touches: its look, turning by tap and by hold, dragging, lighting and its solved check.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/WeakRef.h"
#include "game/base/SoundType.h"
#include "game/board/HexSprites.h"
#include "game/puzzle/CellInfo.h"

namespace engine {
class Image;
class Node;
} // namespace engine

class BoardCell;
class GameBoard;

// Every socket holds exactly one piece; a hole's piece is inactive. The piece shows
// the record of the place it stands in (`cellInfo`, the board state's record, which
// the piece never changes: a tap asks the board to turn the tile and then shows the
// turn). The board that built it names it "Hex <place>" and renames it when it moves.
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
                 public engine::IEndDragHandler,
                 public engine::IScrollHandler {
public:
    static constexpr float HEX_ROTATION_SPEED = 0.25f; // seconds of an animated turn
    // A turn's lighting and completion check come a little before its animation ends.
    static constexpr float RotationFinishDelay = 0.225f;
    // ... and the piece takes turns again this long after that: 0.375 s from the start.
    static constexpr float RotationUnlockDelay = 0.15f;
    static constexpr float HoldStepSeconds = 0.5f;
    static constexpr float CrossFadeSeconds = 0.3f;
    static constexpr float ZoomSeconds = 0.1f;
    static constexpr float upScale = 1.1f; // of a piece while it is dragged
    static constexpr float speed = 10;     // world units per second of a hint swap
    static constexpr engine::Color TransparentColor{1, 1, 1, 0};

    GameBoard* board = nullptr; // the board that built the piece

    // --- set up by the socket template
    engine::Image* background = nullptr; // on the piece's own node
    engine::Image* shadow = nullptr;     // for the finish panel
    engine::Image* highlight = nullptr;  // the frame of a drop target
    // By LineDirectionType value; null for NoDirection and BaseSum.
    std::array<engine::Image*, 8> lineImages{};
    std::array<engine::Image*, 8> fakeImages{};
    std::shared_ptr<const HexSprites> sprites = HexSprites::Default();

    // --- state
    const CellInfo* cellInfo = nullptr;  // absent for a hole
    std::array<bool, 8> crystalStates{}; // by own edge: shown lit
    engine::Vec2 StartDragPosition{};
    engine::WeakRef<engine::Node> StartDragParent;

    // --- set-up and look
    void initHex(const CellInfo* ci);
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
    // What a drag does at its start and its end, for a drag by the pointer or by keys:
    // Lift picks the tile up (false, and nothing happens, when it may not move); Land
    // ends the carry, back to where it started unless a drop took it (then it sounds).
    bool Lift();
    void Land();
    bool CheckForNull() const;

    // --- the solved check
    bool CheckCellSolved() const;
    bool CheckCrystallHighlighted(LineDirectionType ldt) const;

    // --- lighting
    void UpdateHighLight();
    void CheckNeighboursHighLight();
    void AnimateCrystallHighlight(LineDirectionType ldt, LineColorType lct, const std::string& current_color,
                                  bool newState, bool force);

    // --- hints: the tile goes where the solution wants it, unturned, and freezes
    // The paid hint (a tap in hint mode); ends hint mode whether or not it took.
    void UseHint();
    // The free hint of a watched video; false when this piece cannot take it.
    bool UseVideoHint();
    // Carries the hint out as the board's rules plan it (BoardState::PlanHint); false when
    // it does not apply (no tile, a frozen one, no place for it, a target still in a flight).
    bool TakeHint();
    // TakeHint would carry a hint out now (hint mode shows these pieces as the choice).
    bool CanTakeHint() const;
    // The socket the hint would send this piece's tile to (BoardState::HintTarget), or null.
    BoardCell* FindCellToReplace() const;
    void SwitchHexes(BoardCell& toCell);
    // The flight of a hint swap: a cubic curve whose inner points lean off the straight
    // line, so the two pieces of a swap pass each other on different arcs.
    struct CurvedPath {
        engine::Vec2 start, control1, control2, finish;
    };
    static CurvedPath CalculatePath(engine::Vec2 startPosition, engine::Vec2 finishPosition);
    void OnEndSwitch(BoardCell& currentCell, BoardCell& toCell, engine::Node* trail1, engine::Node* trail2);
    engine::Node& SpawnTrail(engine::Node& parent) const;
    engine::Node& SpawnExplosion(engine::Node& parent) const;
    void ShowHighlightBig();
    void HideHighlightBig();
    // From the lift of a hint swap to its landing: the piece takes no tap, drag or drop.
    bool InHintFlight() const { return inHintFlight_; }
    // Seconds of a hint swap over `distance` canvas units, 1.9 times longer for a hop to a neighbour.
    static float SwitchSeconds(float distance, bool neighbour);
    // How many canvas units make one of the world units `speed` counts in: ten across the canvas.
    static constexpr float CanvasUnitsPerWorldUnit = 108;

    // The line image or overlay of that exact name ("TopLeft", "FakeTopLeft"), or null.
    engine::Image* getFieldByType(std::string_view fieldName) const;
    // The socket this piece hangs under, or null (during a hint swap).
    BoardCell* Socket() const;
    // Board index of the socket it hangs under; -1 when it hangs under none.
    int Place() const;
    // After a move put it into `socket`: it shows the state's record of that place, under its name.
    void MovedTo(BoardCell& socket);

    // --- pointer and drag events
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnScroll(engine::PointerEventData& data) override;

private:
    const HexInfo* Tile() const { return cellInfo && cellInfo->hexInfo ? &*cellInfo->hexInfo : nullptr; }
    // Asks the board to turn the tile one step and shows the turn; false when refused.
    bool TurnOneStep();
    void Play(SoundType sound) const;
    void StopTouchDown();
    void SetHighlight(bool on);
    void ShowPlain(LineDirectionType edge, LineColorType color);

    // Shows the turn back to unturned of a hint: the lines go to where an unturned tile
    // has them, from wherever a tap's turn left them.
    void TurnBackShown();
    // A hint that leaves the tile where it stands: turned back and frozen, on screen too.
    void SettleInPlace();
    // The hinted look: frozen backdrop, white, and touches pass to the socket.
    void ShowFrozen();
    bool HintFlightBlocks() const;

    engine::RoutineHandle touchDown_;
    bool iAmRotating = false;
    bool inHintFlight_ = false;
    // By LineDirectionType value: where each line image points on an unturned tile.
    std::array<float, 8> lineBase_{};
    bool dragAccepted_ = false; // this drag began on a piece that may be dragged
};
