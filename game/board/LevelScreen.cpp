// LevelScreen: lays the board out to fill the width of a phone or tablet canvas and keeps the level it plays.
#include "game/board/LevelScreen.h"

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
#include "game/ads/FirstViewStandIn.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/ShellLinks.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardFrame.h"
#include "game/board/GameBoard.h"
#include "game/progress/LevelSerialization.h"
#include "game/views/ViewLayer.h"

namespace {

// The canvas the screen is laid out for when the root has no size yet.
constexpr engine::Vec2 kDefaultCanvas{1080, 1920};

// The pointer passes through unless the caller asks otherwise, so a plain backdrop takes no
// touches.
engine::Image& AddImage(engine::Node& node, std::string sprite, bool catchesPointer = false) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = catchesPointer;
    return image;
}

} // namespace

// The frame helper is made afresh for each call from the current members, so board, panel and
// canvasWidth must be set before any level is shown.
void LevelScreen::SizeBackdrop() { BoardFrame{board, panel, canvasWidth}.SizeBackdrop(level); }

void LevelScreen::FitPanel() { BoardFrame{board, panel, canvasWidth}.FitPanel(); }

// The steps depend on their order: the backdrop's width decides the socket size, InitBoard places
// sockets of that size, and only then can the panel be fitted around them.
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
        // InitBoard may have thrown with the board half built; clearing it leaves an empty board
        // rather than part of a level.
        board->ClearBoard();
        return false;
    }
}

bool LevelScreen::Load(const std::string& fileName) {
    // Read into a local, so a file that fails to load leaves the level member as it was.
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
    // With no ads controller the screen simply runs without the banner ad.
    if (AdsController* ads = AdsController::inst()) ads->ShowBannerAd();
}

void LevelScreen::ShowSolved() {
    // A repeated call while the banner is up does nothing, so the pop is not restarted; Show hides
    // the banner and so arms it for the next level.
    if (!solvedBanner || solvedBanner->ActiveSelf()) return;
    solvedBanner->SetActive(true);
    // Set back to 0.6 each time because the last showing left the scale at 1; OutBack then swells
    // a little past 1 before settling.
    solvedBanner->Rect().scale = {0.6f, 0.6f};
    engine::ui::ScaleTo(*solvedBanner, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
}

// Children are added from back to front: backdrop, board frame, level name, banner. The pointers
// Load relies on are filled in before the level is read at the end.
LevelScreen& BuildLevelScreen(engine::Scene& scene, const std::string& fileName) {
    engine::Node& root = ViewLayer(scene);
    engine::Vec2 canvas = scene.Root().Size();
    // One missing side replaces both, so a 1200 by 0 root is laid out as 1080 by 1920.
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
    const BoardFrame frame = BuildBoardFrame(screenNode, canvas, canvas.y * 0.03f);
    GameBoard& board = *frame.board;
    screen.panel = frame.panel;

    engine::Node& label = screenNode.CreateChild("LevelName");
    engine::Layout::BandTop(label, 90, 40);
    auto& name = label.AddComponent<engine::Text>();
    name.text = fileName;
    name.fontSize = 44;
    name.color = engine::Color::Rgb(0xFFF8E8, 0.8f);

    engine::Node& banner = screenNode.CreateChild("SolvedBanner");
    engine::Layout::Center(banner, {760, 300});
    // Unlike the backdrop, the visible banner takes the touches that fall on it, keeping them from
    // the board beneath.
    AddImage(banner, "popup_panel", true);
    engine::Node& bannerText = banner.CreateChild("Text");
    bannerText.Rect().StretchToParent();
    auto& text = bannerText.AddComponent<engine::Text>();
    text.text = Localization::GetText("game_congratulations");
    // The ApplicationController must exist before this screen is built, as its instance is used
    // here without a test.
    text.font = ApplicationController::inst()->ActualFont();
    text.fontSize = 110;
    text.color = engine::Color::Rgb(0x3A2816);
    banner.SetActive(false);
    AddAdsTestButtons(screenNode);

    screen.board = &board;
    screen.solvedBanner = &banner;
    // Owned by the scene's registry, which outlives the screen: the banner is shown
    // only while the screen is there.
    auto standIn = std::make_shared<GameViewStandIn>();
    // The registry can still call this after the screen is gone, so the lifetime is tested before
    // the captured reference is touched.
    standIn->onFinish = [life = screen.Lifetime(), &screen] {
        if (!life.expired()) screen.ShowSolved();
    };
    if (&scene.Services().SetIfAbsent<IGameViewLink>([&] { return standIn; }) == standIn.get()) {
        screen.gameView = standIn;
    }
    RegisterBoardStandIns(scene.Services());

    // A failed load is already logged and leaves the board empty, so the screen is returned either
    // way.
    if (!fileName.empty()) screen.Load(fileName);
    return screen;
}
