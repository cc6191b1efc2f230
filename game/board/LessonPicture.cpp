// LessonPicture: each lesson's little scene, its sockets laid out as the board lays them, and the move it plays.
#include "game/board/LessonPicture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/Motion.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/CellSocketTemplate.h"
#include "game/board/HexSprites.h"
#include "game/board/SpriteAspect.h"

using engine::Vec2;

namespace {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

constexpr float kRegularHexRatio = 0.8660254f;
constexpr float kFingerSize = 190;
constexpr float kHintButtonSize = 170;
constexpr float kHintFlightSeconds = 0.8f;
// The part of the picture's node a scene may fill, and how far a small scene grows toward it.
constexpr float kFill = 0.86f;
constexpr float kMostGrowth = 1.2f;

// One place of a scene: where it stands, in columns and rows of the board's own layout
// (a column 0.75 of a socket to the right, half a socket up; a row one socket up), and
// what it holds.
struct ScenePlace {
    float column;
    float row;
    CellInfo record;
};

CellInfo Tile(R rotation, std::initializer_list<LineColorMap::Entry> ends, D turned = D::Top, bool fixed = false) {
    CellInfo record;
    record.hexInfo = HexInfo{fixed, rotation, turned, LineColorMap(ends)};
    return record;
}

CellInfo EmptyPlace() { return CellInfo{}; }

// Three places in a bend: 0, then 1 on its top right, then 2 on the bottom right of 1.
constexpr float kBend[3][2] = {{0, 0}, {1, 0}, {2, -1}};

std::vector<ScenePlace> Bend(CellInfo first, CellInfo second, CellInfo third) {
    return {{kBend[0][0], kBend[0][1], std::move(first)},
            {kBend[1][0], kBend[1][1], std::move(second)},
            {kBend[2][0], kBend[2][1], std::move(third)}};
}

// Each scene starts where the player stands before the move: in the bends the tile that
// belongs in the middle waits on the right, and the middle's tile belongs on the right.
std::vector<ScenePlace> Places(LessonScene scene) {
    switch (scene) {
    case LessonScene::Turn:
        return {{0, 0, Tile(R::RotateNoMove, {{D::TopRight, C::Orange}})},
                {1, 0, Tile(R::RotateNoMove, {{D::Bottom, C::Orange}})}};
    case LessonScene::Swap:
        return Bend(Tile(R::NoRotate, {{D::TopRight, C::Blue}}), Tile(R::NoRotate, {{D::TopLeft, C::Blue}}),
                    Tile(R::NoRotate, {{D::BottomLeft, C::Blue}, {D::BottomRight, C::Blue}}));
    case LessonScene::Hint:
        return Bend(Tile(R::NoRotate, {{D::TopRight, C::Yellow}}), Tile(R::NoRotate, {{D::TopLeft, C::Yellow}}),
                    Tile(R::NoRotate, {{D::BottomLeft, C::Yellow}, {D::BottomRight, C::Yellow}}));
    case LessonScene::MoveAndTurn:
        // The right tile also stands one turn short of home.
        return Bend(Tile(R::RotateAndMove, {{D::TopRight, C::Green}}), Tile(R::RotateAndMove, {{D::TopLeft, C::Green}}),
                    Tile(R::RotateAndMove, {{D::BottomLeft, C::Green}, {D::BottomRight, C::Green}}, D::TopLeft));
    case LessonScene::ClearEnds:
        // A red end lights the clear end it meets; two clear ends face each other unlit
        // until a turn brings a purple end to the second.
        return Bend(Tile(R::RotateNoMove, {{D::TopRight, C::Red}}),
                    Tile(R::RotateNoMove, {{D::BottomLeft, C::Transparent}, {D::BottomRight, C::Transparent}}),
                    Tile(R::RotateNoMove, {{D::TopLeft, C::Transparent}, {D::BottomLeft, C::Purpur}}));
    case LessonScene::Frozen:
        return Bend(Tile(R::NoRotate, {{D::TopRight, C::Blue}}, D::Top, true), EmptyPlace(),
                    Tile(R::NoRotate, {{D::BottomLeft, C::Blue}}));
    }
    return {};
}

float SocketRatio() {
    static const float ratio = SpriteHeightToWidth("socket").value_or(kRegularHexRatio);
    return ratio;
}

// Seconds of a pause the player watches; a blink with reduced motion.
engine::WaitSeconds Pause(float seconds) { return engine::Wait(motion::Seconds(seconds)); }

engine::Image& Decoration(engine::Node& node, std::string sprite) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = false;
    image.preserveAspect = true;
    return image;
}

} // namespace

void LessonPicture::Show(LessonScene scene) {
    scene_ = scene;
    StopAllRoutines();
    Build();
    if (IsActiveAndEnabled()) StartRoutine(Play());
}

void LessonPicture::OnEnable() {
    Build();
    StartRoutine(Play());
}

void LessonPicture::Build() {
    engine::Node& node = GetNode();
    if (stage) node.GetScene().DestroyImmediate(*stage);
    sockets.clear();
    pieces_.clear();
    records_.clear();
    finger = nullptr;
    hintButton = nullptr;
    if (auto* group = node.GetComponent<engine::CanvasGroup>()) group->alpha = 1;

    stage = &node.CreateChild("lessonStage");
    const float width = SocketWidth;
    const float height = width * SocketRatio();
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    const auto cover = [&](Vec2 centre, Vec2 size) {
        low = {std::min(low.x, centre.x - size.x / 2), std::min(low.y, centre.y - size.y / 2)};
        high = {std::max(high.x, centre.x + size.x / 2), std::max(high.y, centre.y + size.y / 2)};
    };

    const std::vector<ScenePlace> places = Places(scene_);
    for (size_t i = 0; i < places.size(); ++i) {
        const ScenePlace& place = places[i];
        BoardCell& cell = BuildCellSocket(*stage, HexSprites::Default());
        engine::Node& socket = cell.GetNode();
        const Vec2 centre{0.75f * width * place.column, height * (place.row + place.column / 2)};
        socket.SetName("Cell " + std::to_string(i));
        socket.Rect().sizeDelta = {width, height};
        socket.Rect().anchoredPosition = centre;
        cell.cellIndex = static_cast<int>(i);
        if (cell.background) cell.background->raycastTarget = false;
        cover(centre, {width, height});

        BoardHex& hex = *cell.boardHex;
        hex.GetNode().SetName("Hex " + std::to_string(i));
        hex.GetNode().Rect().sizeDelta = {width, height};
        records_.push_back(place.record);
        hex.initHex(&records_.back());
        // Every tile of the picture in the same white; an empty place keeps its clear backdrop.
        if (place.record.hexInfo) hex.SetNormalHexColor();
        if (hex.background) hex.background->raycastTarget = false;
        sockets.push_back(&cell);
        pieces_.push_back(&hex);
    }

    if (scene_ == LessonScene::Hint) {
        // The bulb of the level screen's bar, to the left of the tiles.
        engine::Node& button = stage->CreateChild("hintButton");
        const Vec2 centre{-0.5f * width - kHintButtonSize * 0.7f, height * 0.5f};
        button.Rect().sizeDelta = {kHintButtonSize, kHintButtonSize};
        button.Rect().anchoredPosition = centre;
        hintButton = &Decoration(button, "icon_hint");
        cover(centre, {kHintButtonSize, kHintButtonSize});
    }
    if (scene_ == LessonScene::ClearEnds) {
        // Before any move the red end already lights the clear end it meets.
        Light(0, D::TopRight, true);
        Light(1, D::BottomLeft, true, C::Red);
    }

    engine::Node& ring = stage->CreateChild("finger");
    ring.Rect().sizeDelta = {kFingerSize, kFingerSize};
    finger = &Decoration(ring, "glow");
    finger->color.a = 0;

    // Centred, and as large as the picture allows.
    const Vec2 size = node.Size();
    const Vec2 span{high.x - low.x, high.y - low.y};
    float scale = kMostGrowth;
    if (span.x > 0 && size.x > 0) scale = std::min(scale, kFill * size.x / span.x);
    if (span.y > 0 && size.y > 0) scale = std::min(scale, kFill * size.y / span.y);
    stage->Rect().scale = {scale, scale};
    stage->Rect().sizeDelta = {0, 0};
    stage->Rect().anchoredPosition = {-(low.x + high.x) / 2 * scale, -(low.y + high.y) / 2 * scale};
    boundsLow_ = low;
    boundsHigh_ = high;
}

Vec2 LessonPicture::BoundsMin() const {
    if (!stage) return {};
    const engine::RectTransform& rect = stage->Rect();
    return {rect.anchoredPosition.x + boundsLow_.x * rect.scale.x,
            rect.anchoredPosition.y + boundsLow_.y * rect.scale.y};
}

Vec2 LessonPicture::BoundsMax() const {
    if (!stage) return {};
    const engine::RectTransform& rect = stage->Rect();
    return {rect.anchoredPosition.x + boundsHigh_.x * rect.scale.x,
            rect.anchoredPosition.y + boundsHigh_.y * rect.scale.y};
}

BoardHex& LessonPicture::Piece(int socket) const { return *pieces_.at(static_cast<size_t>(socket)); }

Vec2 LessonPicture::SocketPosition(int socket) const {
    return sockets.at(static_cast<size_t>(socket))->GetNode().Rect().anchoredPosition;
}

// --- the moves

engine::Routine LessonPicture::Tap(Vec2 at) {
    engine::Node& ring = finger->GetNode();
    ring.SetAsLastSibling();
    ring.Rect().anchoredPosition = at;
    ring.Rect().scale = {1.3f, 1.3f};
    engine::ui::Fade(*finger, 1, motion::Seconds(0.15f));
    engine::ui::ScaleTo(ring, 0.85f, motion::Seconds(0.25f)).SetEase(engine::Ease::OutCubic);
    co_await Pause(0.3f);
    engine::ui::ScaleTo(ring, 1.0f, motion::Seconds(0.15f));
    // With reduced motion the mark stays, the one hint of where the move was made.
    if (!motion::Reduced()) engine::ui::Fade(*finger, 0, 0.3f);
}

void LessonPicture::Turn(int socket, int steps) {
    Piece(socket).RotateToAngle(-60.0f * static_cast<float>(steps), true);
}

void LessonPicture::Light(int socket, LineDirectionType edge, bool lit, LineColorType by) {
    BoardHex& hex = Piece(socket);
    const CellInfo* record = hex.cellInfo;
    if (!record || !record->hexInfo || !record->hexInfo->lineColors) return;
    const std::optional<LineColorType> own = record->hexInfo->lineColors->Find(edge);
    if (!own) return;
    const std::string* look = !lit                     ? hex.sprites->Plain(*own)
                              : *own == C::Transparent ? hex.sprites->TransparentLitBy(by)
                                                       : hex.sprites->Light(*own);
    if (look) hex.AnimateCrystallHighlight(edge, C::NoColor, *look, lit, true);
}

void LessonPicture::Carry(int from, int to, float seconds, bool lifted, bool arc) {
    // Over everything while it travels, as the board lifts a piece onto a layer of its own,
    // and into the other socket when it lands.
    engine::Node& piece = Piece(from).GetNode();
    const Vec2 start = piece.Parent() ? piece.Parent()->Rect().anchoredPosition + piece.Rect().anchoredPosition
                                      : piece.Rect().anchoredPosition;
    piece.SetParent(*stage);
    piece.Rect().anchoredPosition = start;
    if (finger) finger->GetNode().SetAsLastSibling();
    engine::Node* socket = &sockets.at(static_cast<size_t>(to))->GetNode();
    const auto land = [&piece, socket] {
        piece.SetParent(*socket);
        piece.Rect().anchoredPosition = {0, 0};
    };
    if (arc) {
        // The hint's own flight: the board's curve, so two pieces pass on different arcs.
        const BoardHex::CurvedPath path = BoardHex::CalculatePath(start, SocketPosition(to));
        engine::Tween::Path(
            piece.Lifetime(), [&piece](Vec2 p) { piece.Rect().anchoredPosition = p; }, path.start, path.control1,
            path.control2, path.finish, motion::Seconds(seconds))
            .OnComplete(land);
    } else {
        engine::ui::MoveTo(piece, SocketPosition(to), motion::Seconds(seconds))
            .SetEase(engine::Ease::InOutCubic)
            .OnComplete(land);
    }
    if (lifted) engine::ui::ScaleTo(piece, BoardHex::upScale, motion::Seconds(BoardHex::ZoomSeconds));
}

void LessonPicture::Land(int socket) {
    engine::ui::ScaleTo(Piece(socket).GetNode(), 1.0f, motion::Seconds(BoardHex::ZoomSeconds));
}

// The drag of the piece in `from` onto `to`, where the board's gold frame marks the drop,
// and the piece that stood there (if any) takes its place.
engine::Routine LessonPicture::Drag(int from, int to, bool swap) {
    co_await Tap(SocketPosition(from));
    Carry(from, to, 0.7f, true);
    engine::Node& ring = finger->GetNode();
    ring.SetAsLastSibling();
    engine::ui::Fade(*finger, 1, motion::Seconds(0.1f));
    engine::ui::MoveTo(ring, SocketPosition(to), motion::Seconds(0.7f)).SetEase(engine::Ease::InOutCubic);
    BoardHex& target = Piece(to);
    if (target.highlight) target.highlight->GetNode().SetActive(true);
    co_await Pause(0.7f);
    if (target.highlight) target.highlight->GetNode().SetActive(false);
    if (swap) Carry(to, from, 0.25f, false);
    Land(from);
    if (!motion::Reduced()) engine::ui::Fade(*finger, 0, 0.3f);
    co_await Pause(0.3f);
}

// Everything in the bend joined: the left tile, both ends of the middle one (the piece
// that came from the right) and the right one (the piece that came from the middle).
void LessonPicture::LightBend() {
    Light(0, D::TopRight, true);
    Light(2, D::BottomLeft, true);
    Light(2, D::BottomRight, true);
    Light(1, D::TopLeft, true);
}

// The flight of a hint as the board shows it: both pieces in the big gold frame, trailing
// sparks along their arcs, a burst where the tile lands home, and there it freezes.
engine::Routine LessonPicture::HintFlight(int home, int away) {
    BoardHex& sent = Piece(home);
    BoardHex& other = Piece(away);
    sent.ShowHighlightBig();
    other.ShowHighlightBig();
    engine::Node& trail1 = sent.SpawnTrail(sent.GetNode());
    engine::Node& trail2 = other.SpawnTrail(other.GetNode());
    const std::weak_ptr<void> trails[] = {trail1.Lifetime(), trail2.Lifetime()};
    Carry(home, away, kHintFlightSeconds, false, true);
    Carry(away, home, kHintFlightSeconds, false, true);
    co_await Pause(kHintFlightSeconds);
    engine::Scene& scene = GetNode().GetScene();
    if (!trails[0].expired()) scene.DestroyImmediate(trail1);
    if (!trails[1].expired()) scene.DestroyImmediate(trail2);
    engine::Node& burst = sent.SpawnExplosion(sent.GetNode());
    const std::weak_ptr<void> burstLife = burst.Lifetime();
    co_await Pause(0.1f);
    sent.HideHighlightBig();
    other.HideHighlightBig();
    if (sent.background) sent.background->sprite = sent.sprites->backgroundFreeze;
    co_await Pause(0.5f);
    if (!burstLife.expired()) scene.DestroyImmediate(burst);
}

engine::Routine LessonPicture::Lesson() {
    switch (scene_) {
    case LessonScene::Turn:
        co_await Tap(SocketPosition(1));
        Turn(1, 1);
        co_await Pause(0.3f);
        Light(0, D::TopRight, true);
        Light(1, D::Bottom, true);
        break;
    case LessonScene::Swap:
        co_await Drag(2, 1, true);
        LightBend();
        break;
    case LessonScene::MoveAndTurn:
        co_await Drag(2, 1, true);
        co_await Pause(0.3f);
        co_await Tap(SocketPosition(1));
        Turn(2, 1);
        co_await Pause(0.3f);
        LightBend();
        break;
    case LessonScene::Hint: {
        engine::Node& bulb = hintButton->GetNode();
        co_await Tap(bulb.Rect().anchoredPosition);
        engine::ui::ScaleTo(bulb, 1.15f, motion::Seconds(0.15f));
        co_await Pause(0.15f);
        engine::ui::ScaleTo(bulb, 1.0f, motion::Seconds(0.2f));
        co_await HintFlight(2, 1);
        co_await Pause(0.2f);
        LightBend();
        break;
    }
    case LessonScene::ClearEnds:
        co_await Tap(SocketPosition(2));
        Turn(2, 1);
        co_await Pause(0.3f);
        Light(1, D::BottomRight, true, C::Purpur);
        Light(2, D::BottomLeft, true);
        break;
    case LessonScene::Frozen:
        co_await Drag(2, 1, false);
        Light(0, D::TopRight, true);
        Light(2, D::BottomLeft, true);
        break;
    }
}

engine::Routine LessonPicture::Play() {
    auto* group = GetNode().GetComponent<engine::CanvasGroup>();
    while (true) {
        co_await Pause(0.7f);
        co_await Lesson();
        // With reduced motion the lesson stops at its end.
        if (motion::Reduced() || !group) co_return;
        co_await engine::Wait(2.4f);
        engine::ui::Fade(*group, 0, 0.35f);
        co_await engine::Wait(0.4f);
        Build();
        group->alpha = 0;
        engine::ui::Fade(*group, 1, 0.35f);
        co_await engine::Wait(0.35f);
    }
}

LessonPicture& BuildLessonPicture(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("lessonPicture");
    node.Rect().StretchToParent();
    node.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    auto& picture = node.AddComponent<LessonPicture>();
    return picture;
}
