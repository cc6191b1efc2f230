// The real window's mouse events reach the board: SDL's window points through the
// drawable pixels and the canvas mapping to the piece under them (a tap turns it, a drag
// moves it). Runs on SDL's dummy video driver, so no display is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Window.h"
#include "engine/render/WindowInput.h"
#include "engine/ui/EventSystem.h"
#include "tests/game/board/BoardTestScene.h"

namespace {

using namespace boardtest;

class WindowInputTest : public ::testing::Test {
protected:
    // The canvas is 1080 units wide on a window of 540 points: every position is halved
    // on the way out and doubled on the way in, and y turns over.
    WindowInputTest() : app(Options()) {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        screen = &BuildLevelScreen(app.GetScene(), "", BoardLinks{&view, nullptr, nullptr});
        app.Frame();
    }

    static engine::testing::HeadlessApp::Options Options() {
        engine::testing::HeadlessApp::Options options;
        options.screenWidth = 540;
        options.screenHeight = 960;
        return options;
    }

    void SetUp() override {
        // SDL's dummy video driver drawn in software: no display, and no GL driver whose
        // own allocations would show up as leaks when SDL unloads it.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        std::string error;
        engine::Window::Options options;
        options.width = 540;
        options.height = 960;
        window = engine::Window::Open(options, error);
        if (!window) GTEST_SKIP() << error;
        window->SetInput(engine::EventSystemInput(app.GetScene()));
        ASSERT_EQ(window->PixelWidth(), 540);
    }

    // Where the middle of a socket is, in window points.
    SDL_Point PointOf(int index) {
        const engine::Vec2 world = engine::testing::PointerDriver::CentreOf(screen->board->GetBoardCell(index).GetNode());
        const engine::Vec2 px = engine::EventSystem::Get(app.GetScene()).WorldToScreen(world);
        return {static_cast<int>(px.x + 0.5f), static_cast<int>(px.y + 0.5f)};
    }

    void Mouse(Uint32 type, SDL_Point at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = at.x;
            e.motion.y = at.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = at.x;
            e.button.y = at.y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->PumpEvents(app.App());
        app.Frame();
    }

    engine::testing::HeadlessApp app;
    RecordingGameView view;
    LevelScreen* screen = nullptr;
    std::unique_ptr<engine::Window> window;
};

// Side 2, away from the middle so that a position turned over or not scaled misses:
// place 1 is the top of the left column, 5 the bottom of the right one, 0 the bottom
// of the left one.
LevelInfo TwoTiles() {
    CellList cells(7, Empty());
    cells[1] = Tile({{D::Top, C::Red}}, R::RotateAndMove);
    cells[5] = Tile({{D::Bottom, C::Blue}}, R::NoRotate);
    return Level(2, cells);
}

TEST_F(WindowInputTest, AClickTurnsThePieceUnderIt) {
    ASSERT_TRUE(screen->Show(TwoTiles()));
    app.Frame();
    Mouse(SDL_MOUSEBUTTONDOWN, PointOf(1));
    Mouse(SDL_MOUSEBUTTONUP, PointOf(1));
    app.Advance(0.5);
    EXPECT_EQ(screen->board->GetBoardCell(1).boardHex->cellInfo->hexInfo->currentRotation, D::TopRight);
    EXPECT_EQ(screen->board->GetBoardCell(5).boardHex->cellInfo->hexInfo->currentRotation, D::Top);
}

TEST_F(WindowInputTest, ADragMovesThePieceToTheSocketUnderTheRelease) {
    ASSERT_TRUE(screen->Show(TwoTiles()));
    app.Frame();
    BoardHex* moved = screen->board->GetBoardCell(5).boardHex;
    const SDL_Point from = PointOf(5), to = PointOf(0);
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int step = 1; step <= 4; ++step) {
        Mouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
    }
    Mouse(SDL_MOUSEBUTTONUP, to);
    app.Advance(0.3);
    EXPECT_EQ(screen->board->GetBoardCell(0).boardHex, moved);
}

} // namespace
