// The real window's mouse events reach the board: SDL's window points through the view's
// pixels and the canvas mapping to the piece under them (a tap turns it, a drag moves
// it), on a portrait window and on a landscape one whose canvas sits in the middle.
// Runs on SDL's dummy video driver, so no display is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/WindowInput.h"
#include "engine/render/Window.h"
#include "engine/ui/EventSystem.h"
#include "tests/game/board/BoardTestScene.h"

namespace {

using namespace boardtest;

struct WindowSize {
    int width, height; // in points, which the dummy driver draws one pixel each
};

// A level screen in a real window, sized the way the game's canvas sizes it.
class WindowedBoard {
public:
    explicit WindowedBoard(WindowSize size) {
        // SDL's dummy video driver drawn in software: no display, and no GL driver whose
        // own allocations would show up as leaks when SDL unloads it.
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        engine::Window::Options options;
        options.width = size.width;
        options.height = size.height;
        window = engine::Window::Open(options, error);
        if (!window) return;
        window->SetInput(engine::EventSystemInput(app.GetScene()));
        viewLeft = (size.width - window->PixelWidth()) / 2;
        app.App().SetScreenSize(window->PixelWidth(), window->PixelHeight());
        app.GetScene().Root().Rect().sizeDelta = {1080, 1080.0f * static_cast<float>(window->PixelHeight()) /
                                                            static_cast<float>(window->PixelWidth())};
        app.GetScene().Services().SetBorrowed<IGameViewLink>(view);
        screen = &BuildLevelScreen(app.GetScene(), "");
        app.Frame();
    }

    BoardCell& Cell(int index) { return screen->board->GetBoardCell(index); }

    // Where the middle of a socket is, in window points.
    SDL_Point PointOf(int index) {
        const engine::Vec2 world = engine::testing::PointerDriver::CentreOf(Cell(index).GetNode());
        const engine::Vec2 px = engine::EventSystem::Get(app.GetScene()).WorldToScreen(world);
        return {viewLeft + static_cast<int>(px.x + 0.5f), static_cast<int>(px.y + 0.5f)};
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
    std::string error;
    int viewLeft = 0;
};

// Side 2, away from the middle so that a position turned over, not scaled or not shifted
// misses: place 1 is the top of the left column, 5 the bottom of the right one, 0 the
// bottom of the left one.
LevelInfo TwoTiles() {
    CellList cells(7, Empty());
    cells[1] = Tile({{D::Top, C::Red}}, R::RotateAndMove);
    cells[5] = Tile({{D::Bottom, C::Blue}}, R::NoRotate);
    return Level(2, cells);
}

const WindowSize kSizes[] = {{540, 960}, {1200, 800}};

TEST(WindowInputTest, AClickTurnsThePieceUnderIt) {
    for (const WindowSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        WindowedBoard b(size);
        if (!b.window) GTEST_SKIP() << b.error;
        ASSERT_TRUE(b.screen->Show(TwoTiles()));
        b.app.Frame();
        b.Mouse(SDL_MOUSEBUTTONDOWN, b.PointOf(1));
        b.Mouse(SDL_MOUSEBUTTONUP, b.PointOf(1));
        b.app.Advance(0.5);
        EXPECT_EQ(b.Cell(1).boardHex->cellInfo->hexInfo->currentRotation, D::TopRight);
        EXPECT_EQ(b.Cell(5).boardHex->cellInfo->hexInfo->currentRotation, D::Top);
    }
}

TEST(WindowInputTest, ADragMovesThePieceToTheSocketUnderTheRelease) {
    for (const WindowSize size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        WindowedBoard b(size);
        if (!b.window) GTEST_SKIP() << b.error;
        ASSERT_TRUE(b.screen->Show(TwoTiles()));
        b.app.Frame();
        BoardHex* moved = b.Cell(5).boardHex;
        const SDL_Point from = b.PointOf(5), to = b.PointOf(0);
        b.Mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int step = 1; step <= 4; ++step) {
            b.Mouse(SDL_MOUSEMOTION, {from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
        }
        b.Mouse(SDL_MOUSEBUTTONUP, to);
        b.app.Advance(0.3);
        EXPECT_EQ(b.Cell(0).boardHex, moved);
    }
}

} // namespace
