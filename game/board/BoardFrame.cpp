// BoardFrame: sizes the board's backdrop to a phone or tablet canvas and fits the panel to the sockets.
#include "game/board/BoardFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/board/BoardCell.h"
#include "game/board/GameBoard.h"

namespace {

// Of the canvas width: the board's backdrop, which sets the socket size.
constexpr float kBackdropWidth = 0.96f;
// A board of any side is at most about 1.1 times as tall as it is wide.
constexpr float kBackdropAspect = 1.12f;
// Of the canvas width: the widest a socket gets, so that the small boards of the first
// levels are not one tile the size of the screen.
constexpr float kMaxSocketWidth = 0.34f;
// Of the canvas width: between the board's outermost sockets and the edges of its panel.
constexpr float kPanelPadding = 0.02f;

engine::Image& AddImage(engine::Node& node, std::string sprite) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = false;
    return image;
}

} // namespace

void BoardFrame::SizeBackdrop(const LevelInfo& level) const {
    if (!board || !board->background || level.side < 1) return;
    // The socket width is (W - 4% of W) / (1.5 side - 0.5); W is what sets it.
    const float across = 1.5f * static_cast<float>(level.side) - 0.5f;
    const float width = std::min(canvasWidth * kBackdropWidth, canvasWidth * kMaxSocketWidth * across / 0.96f);
    // The board shrinks the backdrop for a board stood on its corners, and grows it back
    // for the next unturned one: start from where it left it.
    const float current = board->IsResized() ? width * GameBoard::ROT_MULT : width;
    board->background->GetNode().Rect().sizeDelta = {current, current * kBackdropAspect};
}

void BoardFrame::FitPanel() const {
    if (!board || !panel || !board->background || board->cellsList.empty()) return;
    const engine::Affine2 toBackdrop = board->background->GetNode().WorldToLocal();
    engine::Vec2 extent{0, 0};
    for (const BoardCell* cell : board->cellsList) {
        if (!cell->cellInfo) continue; // holes show nothing
        const engine::Node& node = cell->GetNode();
        const engine::Vec2 size = node.Size();
        const engine::Affine2 toLocal = toBackdrop * node.LocalToWorld();
        // The hexagon's corners, not its rectangle's: a turned board stands on them.
        const engine::Vec2 corners[] = {{-size.x / 2, 0},           {size.x / 2, 0},
                                        {-size.x / 4, size.y / 2},  {size.x / 4, size.y / 2},
                                        {-size.x / 4, -size.y / 2}, {size.x / 4, -size.y / 2}};
        for (const engine::Vec2& corner : corners) {
            const engine::Vec2 at = toLocal.Apply(corner);
            extent = {std::max(extent.x, std::fabs(at.x)), std::max(extent.y, std::fabs(at.y))};
        }
    }
    // The board is symmetric about its centre, holes aside, so the panel stays centred.
    const float padding = kPanelPadding * canvasWidth;
    panel->Rect().sizeDelta = extent * 2 + engine::Vec2{padding, padding} * 2;
}

BoardFrame BuildBoardFrame(engine::Node& parent, engine::Vec2 canvas, float offsetY) {
    engine::Node& boardNode = parent.CreateChild("GameBoard");
    const float width = canvas.x * kBackdropWidth;
    engine::Layout::Center(boardNode, {width, width * kBackdropAspect}, {0, -offsetY});
    auto& board = boardNode.AddComponent<GameBoard>();

    // The backdrop's rectangle is what the layout measures and draws nothing itself; the
    // panel drawn on it frames the sockets of each level, turned or not, small or large.
    engine::Node& backdrop = boardNode.CreateChild("BoardBackground");
    engine::Layout::Center(backdrop, {width, width * kBackdropAspect});
    board.background = &AddImage(backdrop, "");
    board.background->color.a = 0;
    engine::Node& panel = backdrop.CreateChild("Panel");
    engine::Layout::Center(panel, {width, width * kBackdropAspect});
    AddImage(panel, "boardBackdrop");

    engine::Node& container = boardNode.CreateChild("CellsContainer");
    engine::Layout::Center(container, {width, width});
    board.cellsContainer = &container;
    engine::Node& containerBackground = container.CreateChild("CellsContainerBackground");
    // A round glow under the sockets looks the same at every turn of the board.
    engine::Layout::Center(containerBackground, {width * 1.1f, width * 1.1f});
    auto& glow = AddImage(containerBackground, "glow");
    glow.color = engine::Color::Rgb(0x8FF5DC, 0.18f);
    board.cellsContainerBackground = &containerBackground;

    return BoardFrame{&board, &panel, canvas.x};
}
