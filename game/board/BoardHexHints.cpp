// BoardHex: the hint on a piece: the turn back, the lifted curved swap with its trails and burst, the freeze.
#include <cmath>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/SoundLink.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/board/HintEffects.h"
#include "game/puzzle/BoardState.h"

namespace {

// Growth of the highlight while a hint is carried out: a 100 wide frame becomes 120, and dividing
// by the same factor brings it back to 100.
constexpr float kBigHighlight = 1.2f;
// A hop to a neighbouring socket would be over before the eye sees it.
constexpr float kNeighbourSlowdown = 1.9f;
constexpr float kLandingPause = 0.1f;
// Counted from the landing, like the pause above, so the burst outlives the closing step by half a
// second.
constexpr float kExplosionSeconds = 0.6f;

size_t Slot(LineDirectionType d) { return static_cast<size_t>(d); }

// Sums the local angles from the node up to the root; a null node gives 0.
float WorldAngle(const engine::Node* node) {
    float angle = 0;
    for (; node; node = node->Parent()) angle += node->Rect().angle;
    return angle;
}

engine::Vec2 WorldScale(const engine::Node* node) {
    engine::Vec2 scale{1, 1};
    for (; node; node = node->Parent()) scale = {scale.x * node->Rect().scale.x, scale.y * node->Rect().scale.y};
    return scale;
}

// Hangs `node` under `parent` where it stands on screen, turned and sized as it was.
void Rehang(engine::Node& node, engine::Node& parent) {
    // Place, angle and scale are all read before SetParent, because the walk up the parents gives
    // other sums once the node hangs elsewhere.
    const engine::Vec2 world = node.WorldPosition();
    const float angle = WorldAngle(&node);
    const engine::Vec2 scale = WorldScale(&node);
    node.SetParent(parent);
    const engine::Vec2 parentScale = WorldScale(&parent);
    // The local angle is what the new parent does not already supply: a piece at 90 under a parent
    // at 30 gets 60.
    node.Rect().angle = angle - WorldAngle(&parent);
    // A parent scaled to zero on an axis cannot be divided out, so the piece keeps its world scale
    // there.
    node.Rect().scale = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                         parentScale.y != 0 ? scale.y / parentScale.y : scale.y};
    node.SetWorldPosition(world);
}

// Turns about the world origin, counter-clockwise for positive degrees with y up: (1, 0) by 90
// becomes (0, 1).
engine::Vec2 Turned(engine::Vec2 p, float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

} // namespace

// --- taking a hint

void BoardHex::UseHint() {
    if (!board) return;
    IHintLink& hints = board->Hint();
    // Payment is checked before TakeHint, which already changes the board. The hint is reported
    // and heard only if it was taken, but hint mode ends either way.
    if (hints.CanPayHint() && TakeHint()) {
        hints.HintTaken(false);
        Play(SoundType::HintUse);
    }
    hints.DisableHint();
}

// Skips the payment check and leaves hint mode alone; the caller learns from the result whether a
// hint was really used.
bool BoardHex::UseVideoHint() {
    if (!board || !TakeHint()) return false;
    board->Hint().HintTaken(true);
    Play(SoundType::HintUse);
    return true;
}

bool BoardHex::TakeHint() {
    if (!board || HintFlightBlocks()) return false;
    // The rules say what the hint does; the piece carries it out and shows it.
    using Kind = BoardState::HintPlan::Kind;
    const BoardState::HintPlan plan = board->State().PlanHint(Place(), board->Solution());
    if (plan.kind == Kind::None) return false;
    if (plan.kind == Kind::InPlace) {
        SettleInPlace();
        return true;
    }
    // A negative target turns into a huge size_t and fails the range check, so it ends as "not
    // found" like an index past the list.
    BoardCell* target = plan.kind == Kind::Move && static_cast<size_t>(plan.target) < board->cellsList.size()
                            ? board->cellsList[static_cast<size_t>(plan.target)]
                            : nullptr;
    if (!target) {
        engine::Log::Warning("cell to swap not found");
        return false;
    }
    // The place is the landing spot of another hint still in the air: that piece must
    // land before this one can be sent there.
    if (target->hintLocked) return false;
    SwitchHexes(*target);
    return true;
}

// Asks the same questions as TakeHint without changing anything or logging. A new reason to refuse
// has to go into both, or the answer here will not match what a tap does.
bool BoardHex::CanTakeHint() const {
    if (!board || HintFlightBlocks()) return false;
    using Kind = BoardState::HintPlan::Kind;
    const BoardState::HintPlan plan = board->State().PlanHint(Place(), board->Solution());
    if (plan.kind == Kind::InPlace) return true;
    if (plan.kind != Kind::Move || plan.target < 0) return false;
    const size_t target = static_cast<size_t>(plan.target);
    return target < board->cellsList.size() && board->cellsList[target] && !board->cellsList[target]->hintLocked;
}

void BoardHex::SettleInPlace() {
    const HexInfo* tile = Tile();
    if (!tile) return;
    // Copied before ApplyHintSettle, because the branches below go by the type the tile had when
    // the hint was taken.
    const RotationType type = tile->rotationType;
    BoardCell* own = Socket();
    board->ApplyHintSettle(Place());
    if (type == RotationType::NoRotate) {
        ShowFrozen();
        UpdateHighLight();
        CheckNeighboursHighLight();
        return;
    }
    TurnBackShown();
    if (type == RotationType::RotateAndMove && own) {
        // Its own socket: the swap's effects play on the spot and the flight takes no time.
        SwitchHexes(*own);
    } else {
        UpdateHighLight();
        CheckNeighboursHighLight();
    }
    ShowFrozen();
}

BoardCell* BoardHex::FindCellToReplace() const {
    if (!board || !cellInfo) return nullptr;
    // Asked of the state: a piece in flight already belongs to its new socket.
    const std::optional<int> target = board->State().HintTarget(Place(), board->Solution());
    // A place with no target and an index outside the list both give null.
    if (!target || static_cast<size_t>(*target) >= board->cellsList.size()) return nullptr;
    return board->cellsList[static_cast<size_t>(*target)];
}

// --- the swap

float BoardHex::SwitchSeconds(float distance, bool neighbour) {
    // Time grows with distance at a fixed speed; a neighbour hop worked out at 0.2 seconds is
    // stretched to 0.38.
    const float seconds = distance / (speed * CanvasUnitsPerWorldUnit);
    return neighbour ? seconds * kNeighbourSlowdown : seconds;
}

// The control points mix both ends after turning them 30 degrees opposite ways. From (-1, 0) to
// (1, 0) they are about (-0.17, 0.5) and (0.17, 0.5); the way back gives (0.17, -0.5) and (-0.17,
// -0.5), so the two pieces pass on opposite sides.
BoardHex::CurvedPath BoardHex::CalculatePath(engine::Vec2 startPosition, engine::Vec2 finishPosition) {
    const engine::Vec2 a = Turned(finishPosition, 30);
    const engine::Vec2 b = Turned(startPosition, -30);
    return {startPosition, a * 0.4f + b * 0.6f, a * 0.6f + b * 0.4f, finishPosition};
}

void BoardHex::SwitchHexes(BoardCell& toCell) {
    BoardCell* current = Socket();
    BoardHex* other = toCell.boardHex;
    if (!board || !current || !other) return;
    BoardCell& c = *current;
    // When the target is the piece's own socket, `other` is this same piece, so the steps meant
    // for a second piece are skipped. SettleInPlace has already settled the state by then.
    const bool onTheSpot = &toCell == current;

    // The state settles at once, so a save made now (or a kill mid-flight) already holds
    // the tile in its place, unturned and frozen; the screen follows when it lands.
    if (!onTheSpot) {
        // The swap comes first: the settle names the target place, which must already hold the
        // hinted tile.
        board->ApplyHintSwap(c.cellIndex, toCell.cellIndex);
        board->ApplyHintSettle(toCell.cellIndex);
    }

    engine::Node* layer = board->Hint().HintCanvas();
    engine::Node& lift = layer ? *layer : board->GetNode();
    // Taken before Rehang rewrites them. They are the angle and scale of a piece at rest in a
    // socket, and the landing gives them to both pieces.
    const float ownAngle = GetNode().Rect().angle;
    const engine::Vec2 ownScale = GetNode().Rect().scale;
    const engine::Vec2 startC = c.GetNode().WorldPosition();
    const engine::Vec2 startT = toCell.GetNode().WorldPosition();

    Rehang(GetNode(), lift);
    if (!onTheSpot) Rehang(other->GetNode(), lift);
    toCell.GetNode().SetAsLastSibling();
    c.GetNode().SetAsLastSibling();

    // The sockets point to their new pieces from take-off, while the nodes change parents only in
    // OnEndSwitch. Until then the locks and flight flags make HintFlightBlocks refuse another hint
    // on either piece.
    c.boardHex = other;
    toCell.boardHex = this;
    c.hintLocked = true;
    toCell.hintLocked = true;
    inHintFlight_ = true;
    other->inHintFlight_ = true;
    ++board->hintFlights;
    // Read after the state has swapped, so each piece gets the tile of the place it is flying to.
    cellInfo = board->State().At(toCell.cellIndex);
    other->cellInfo = board->State().At(c.cellIndex);
    GetNode().SetName("Hex " + std::to_string(toCell.cellIndex));
    other->GetNode().SetName("Hex " + std::to_string(c.cellIndex));

    ShowHighlightBig();
    if (!onTheSpot) other->ShowHighlightBig();
    engine::Node* trail1 = &SpawnTrail(GetNode());
    engine::Node* trail2 = onTheSpot ? nullptr : &other->SpawnTrail(other->GetNode());

    const float seconds = onTheSpot ? 0.0f : SwitchSeconds((startT - startC).Length(), c.IsNeighbour(toCell));
    engine::Node* mine = &GetNode();
    const CurvedPath there = CalculatePath(startC, startT);
    engine::Tween::Path(
        Lifetime(), [mine](engine::Vec2 p) { mine->SetWorldPosition(p); }, there.start, there.control1, there.control2,
        there.finish, seconds);

    // `c` and `toCell` are references to the cells themselves, so the capture outlives this
    // method; the cells must still exist at landing.
    auto land = [this, &c, &toCell, trail1, trail2, ownAngle, ownScale, other] {
        GetNode().Rect().angle = ownAngle;
        GetNode().Rect().scale = ownScale;
        other->GetNode().Rect().angle = ownAngle;
        other->GetNode().Rect().scale = ownScale;
        OnEndSwitch(c, toCell, trail1, trail2);
    };
    if (onTheSpot) {
        // There is no second path to carry the landing here, so a call with zero delay does it.
        engine::Tween::DelayedCall(Lifetime(), 0, land);
        return;
    }
    engine::Node* theirs = &other->GetNode();
    const CurvedPath back = CalculatePath(startT, startC);
    // Both end together; the landing waits for the other piece, as the pair is one move.
    engine::Tween::Path(
        other->Lifetime(), [theirs](engine::Vec2 p) { theirs->SetWorldPosition(p); }, back.start, back.control1,
        back.control2, back.finish, seconds)
        .OnComplete(land);
}

void BoardHex::OnEndSwitch(BoardCell& currentCell, BoardCell& toCell, engine::Node* trail1, engine::Node* trail2) {
    // The links were crossed at take-off, so this is the piece arriving in the current socket, or
    // this piece itself on the spot.
    BoardHex* other = currentCell.boardHex;
    engine::Node* explosion = &SpawnExplosion(GetNode());
    engine::Scene& scene = GetScene();
    if (trail1) scene.DestroyImmediate(*trail1);
    if (trail2) scene.DestroyImmediate(*trail2);

    GetNode().SetParent(toCell.GetNode());
    GetNode().Rect().anchoredPosition = {0, 0};
    if (other && other != this) {
        other->GetNode().SetParent(currentCell.GetNode());
        other->GetNode().Rect().anchoredPosition = {0, 0};
        other->inHintFlight_ = false;
        other->MovedTo(currentCell);
    }
    inHintFlight_ = false;
    MovedTo(toCell);
    currentCell.hintLocked = false;
    toCell.hintLocked = false;
    // Balances the increment in SwitchHexes; the check keeps the count from going below zero.
    if (board && board->hintFlights > 0) --board->hintFlights;

    engine::Tween::DelayedCall(Lifetime(), kLandingPause, [this, other] {
        UpdateHighLight();
        HideHighlightBig();
        if (other && other != this) {
            other->HideHighlightBig();
            other->UpdateHighLight();
            other->CheckNeighboursHighLight();
        }
        const HexInfo* tile = Tile();
        if (tile && tile->rotationType == RotationType::NoRotate) {
            ShowFrozen();
            UpdateHighLight();
            CheckNeighboursHighLight();
        } else if (tile && tile->rotationType == RotationType::RotateAndMove) {
            TurnBackShown();
            ShowFrozen();
            UpdateHighLight();
            CheckNeighboursHighLight();
        }
        // Comes after the closing looks, so the finish is not reported before the pair has landed
        // and the pause is over.
        if (board) board->ReportIfFinished();
    });
    // The burst hangs on the piece and may be gone before the time is up; the expired lifetime
    // tells, and then the pointer is not touched.
    engine::Tween::DelayedCall(Lifetime(), kExplosionSeconds, [explosion, life = explosion->Lifetime()] {
        if (!life.expired()) engine::Scene::Current()->DestroyImmediate(*explosion);
    });
}

// --- effects and looks

engine::Node& BoardHex::SpawnTrail(engine::Node& parent) const {
    return SpawnHintEffect(parent, board ? board->trailPrefab : HintEffectTemplate{}, &BuildTrailEffect);
}

engine::Node& BoardHex::SpawnExplosion(engine::Node& parent) const {
    return SpawnHintEffect(parent, board ? board->explosionPrefab : HintEffectTemplate{}, &BuildExplosionEffect);
}

void BoardHex::ShowHighlightBig() {
    if (!highlight) return;
    engine::Node& node = highlight->GetNode();
    node.SetActive(true);
    // Multiplies the present size, so two calls in a row would give 1.44 times. Each call needs
    // exactly one HideHighlightBig after it.
    node.Rect().sizeDelta = node.Rect().sizeDelta * kBigHighlight;
}

void BoardHex::HideHighlightBig() {
    if (!highlight) return;
    engine::Node& node = highlight->GetNode();
    node.SetActive(false);
    node.Rect().sizeDelta = node.Rect().sizeDelta * (1 / kBigHighlight);
}

void BoardHex::TurnBackShown() {
    // Stays set until the delayed OnHexRotationFinished at the end of this method.
    iAmRotating = true;
    for (LineDirectionType edge : HexInfo::RealValues()) {
        engine::Image* line = lineImages[Slot(edge)];
        if (!line) continue;
        engine::Node& node = line->GetNode();
        // Whole turns look alike: end on the nearest unturned angle counter-clockwise,
        // so the way back undoes the taps' clockwise steps and is never a whole turn.
        const float current = node.Rect().angle;
        // The offset ends above -360 and at most 0. With a base of -30 and a line at 30, 60
        // becomes -300 and the line turns on to 330, which looks like -30. A line already at its
        // base, or whole turns away, gets 0 and stays still.
        float offset = std::fmod(current - lineBase_[Slot(edge)], 360.0f);
        if (offset > 0) offset -= 360.0f;
        engine::ui::RotateTo(node, current - offset, HEX_ROTATION_SPEED).SetEase(engine::Ease::InOutCubic);
    }
    engine::Tween::DelayedCall(Lifetime(), RotationFinishDelay, [this] { OnHexRotationFinished(); });
}

void BoardHex::ShowFrozen() {
    const HexInfo* tile = Tile();
    if (background && tile) {
        background->sprite = tile->rotationType != RotationType::NoRotate ? sprites->backgroundRotateFreeze
                                                                          : sprites->backgroundFreeze;
        // The background stops catching the pointer once the tile is frozen.
        background->raycastTarget = false;
    }
    SetNormalHexColor();
}

// Covers both cases: the piece is in the air itself, or its socket is one end of a swap that has
// not landed.
bool BoardHex::HintFlightBlocks() const {
    if (inHintFlight_) return true;
    const BoardCell* socket = Socket();
    return socket && socket->hintLocked;
}
