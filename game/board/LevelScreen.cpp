// LevelScreen: lays the board out to fill the width of a phone or tablet canvas and keeps the level it plays.
#include "game/board/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsController.h"
#include "game/ads/AdsTestButtons.h"
#include "game/board/BoardCell.h"
#include "game/board/GameBoard.h"
#include "game/puzzle/LevelSerialization.h"
#include "game/shell/ApplicationController.h"
#include "game/shell/Localization.h"
#include "game/shell/ShellLinks.h"
#include "game/views/ViewLayer.h"

namespace {

// The canvas the screen is laid out for when the root has no size yet.
constexpr engine::Vec2 kDefaultCanvas{1080, 1920};
// Of the canvas width: the board's backdrop, which sets the socket size.
constexpr float kBackdropWidth = 0.96f;

// A board of any side is at most about 1.1 times as tall as it is wide.
constexpr float kBackdropAspect = 1.12f;
// Of the canvas width: the widest a socket gets, so that the small boards of the first
// levels are not one tile the size of the screen.
constexpr float kMaxSocketWidth = 0.34f;
// Of the canvas width: between the board's outermost sockets and the edges of its panel.
constexpr float kPanelPadding = 0.02f;

engine::Image& AddImage(engine::Node& node, std::string sprite, bool catchesPointer = false) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = catchesPointer;
    return image;
}

} // namespace

void LevelScreen::SizeBackdrop() {
    if (!board->background || level.side < 1) return;
    // The socket width is (W - 4% of W) / (1.5 side - 0.5); W is what sets it.
    const float across = 1.5f * static_cast<float>(level.side) - 0.5f;
    const float width = std::min(canvasWidth * kBackdropWidth, canvasWidth * kMaxSocketWidth * across / 0.96f);
    // The board shrinks the backdrop for a board stood on its corners, and grows it back
    // for the next unturned one: start from where it left it.
    const float current = board->IsResized() ? width * GameBoard::ROT_MULT : width;
    board->background->GetNode().Rect().sizeDelta = {current, current * kBackdropAspect};
}

void LevelScreen::FitPanel() {
    if (!panel || !board->background || board->cellsList.empty()) return;
    const engine::Affine2 toBackdrop = board->background->GetNode().WorldToLocal();
    engine::Vec2 extent{0, 0};
    for (const BoardCell* cell : board->cellsList) {
        if (!cell->cellInfo) continue;  // holes show nothing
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

bool LevelScreen::Show(LevelInfo levelInfo) {
    level = std::move(levelInfo);
    if (solvedBanner) solvedBanner->SetActive(false);
    try {
        SizeBackdrop();
        board->InitBoard(level);
        FitPanel();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("Level " + level.fileName + " cannot be shown: " + e.what());
        board->ClearBoard();
        return false;
    }
}

bool LevelScreen::Load(const std::string& fileName) {
    LevelInfo loaded;
    try {
        loaded = LevelSerialization::LoadFromFile(fileName);
    } catch (const std::exception& e) {
        engine::Log::Error("Level " + fileName + " cannot be read: " + e.what());
        board->ClearBoard();
        return false;
    }
    return Show(std::move(loaded));
}

void LevelScreen::Start() {
    if (AdsController* ads = AdsController::inst()) ads->ShowBannerAd();
}

void LevelScreen::ShowSolved() {
    if (!solvedBanner || solvedBanner->ActiveSelf()) return;
    solvedBanner->SetActive(true);
    solvedBanner->Rect().scale = {0.6f, 0.6f};
    engine::ui::ScaleTo(*solvedBanner, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
}

LevelScreen& BuildLevelScreen(engine::Scene& scene, const std::string& fileName) {
    engine::Node& root = ViewLayer(scene);
    engine::Vec2 canvas = scene.Root().Size();
    if (canvas.x <= 0 || canvas.y <= 0) canvas = kDefaultCanvas;

    // The developer's level screen is the first screen: the start-up shows no menu over it.
    scene.Services().Set<IFirstView>(std::make_shared<FirstViewStandIn>());

    engine::Node& screenNode = root.CreateChild("LevelScreen");
    screenNode.Rect().StretchToParent();
    auto& screen = screenNode.AddComponent<LevelScreen>();
    screen.canvasWidth = canvas.x;

    engine::Node& background = screenNode.CreateChild("Background");
    background.Rect().StretchToParent();
    AddImage(background, "bg_pond");

    // The board sits a little below the middle, leaving the top for the header.
    engine::Node& boardNode = screenNode.CreateChild("GameBoard");
    const float width = canvas.x * kBackdropWidth;
    engine::Layout::Center(boardNode, {width, width * kBackdropAspect}, {0, -canvas.y * 0.03f});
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
    screen.panel = &panel;

    engine::Node& container = boardNode.CreateChild("CellsContainer");
    engine::Layout::Center(container, {width, width});
    board.cellsContainer = &container;
    engine::Node& containerBackground = container.CreateChild("CellsContainerBackground");
    // A round glow under the sockets looks the same at every turn of the board.
    engine::Layout::Center(containerBackground, {width * 1.1f, width * 1.1f});
    auto& glow = AddImage(containerBackground, "glow");
    glow.color = engine::Color::Rgb(0x8FF5DC, 0.18f);
    board.cellsContainerBackground = &containerBackground;

    engine::Node& label = screenNode.CreateChild("LevelName");
    engine::Layout::BandTop(label, 90, 40);
    auto& name = label.AddComponent<engine::Text>();
    name.text = fileName;
    name.fontSize = 44;
    name.color = engine::Color::Rgb(0xFFF8E8, 0.8f);

    engine::Node& banner = screenNode.CreateChild("SolvedBanner");
    engine::Layout::Center(banner, {760, 300});
    AddImage(banner, "popup_panel", true);
    engine::Node& bannerText = banner.CreateChild("Text");
    bannerText.Rect().StretchToParent();
    auto& text = bannerText.AddComponent<engine::Text>();
    text.text = Localization::GetText("game_congratulations");
    text.font = ApplicationController::inst() ? ApplicationController::inst()->ActualFont() : std::string();
    text.fontSize = 110;
    text.color = engine::Color::Rgb(0x3A2816);
    banner.SetActive(false);
    AddAdsTestButtons(screenNode);

    screen.board = &board;
    screen.solvedBanner = &banner;
    // Owned by the scene's registry, which outlives the screen: the banner is shown
    // only while the screen is there.
    auto standIn = std::make_shared<GameViewStandIn>();
    standIn->onFinish = [life = screen.Lifetime(), &screen] {
        if (!life.expired()) screen.ShowSolved();
    };
    if (&scene.Services().SetIfAbsent<IGameViewLink>([&] { return standIn; }) == standIn.get()) {
        screen.gameView = standIn;
    }
    RegisterBoardStandIns(scene.Services());

    if (!fileName.empty()) screen.Load(fileName);
    return screen;
}
