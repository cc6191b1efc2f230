// BoardTestScene: a level screen on a phone-sized canvas with recording links, small inline levels and pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/BoardLinks.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelScreen.h"
#include "game/puzzle/LevelInfo.h"
#include "game/puzzle/PuzzlePrinters.h"
#include "tests/game/GameSceneFixture.h"

namespace boardtest {

using D = LineDirectionType;
using C = LineColorType;
using R = RotationType;

// Level play as the board sees it, with every call written down.
struct RecordingGameView : IGameViewLink {
    bool hint = false;
    int firstTurnCalls = 0;
    int highlightTimerResets = 0;
    std::vector<double> finishTimes; // scene time of every FinishGame

    bool hintMode() const override { return hint; }
    void SetUserMadeFirstTurn() override { ++firstTurnCalls; }
    void ResetHighlightTimer() override { ++highlightTimerResets; }
    void FinishGame() override { finishTimes.push_back(engine::Scene::Current()->Time().time); }
};

// Hints as the board sees level play: every hint taken (true for a video one) and every disarm.
struct RecordingHints : IHintLink {
    bool canPay = true;
    std::vector<bool> taken;
    int disabled = 0;
    engine::Node* canvas = nullptr;
    bool CanPayHint() override { return canPay; }
    void HintTaken(bool video) override { taken.push_back(video); }
    void DisableHint() override { ++disabled; }
    engine::Node* HintCanvas() override { return canvas; }
};

// A tile with line ends on its own edges, in the order given.
inline CellInfo Tile(std::initializer_list<LineColorMap::Entry> ends, R type = R::RotateAndMove, D rotation = D::Top,
                     bool fixed = false) {
    HexInfo hex;
    hex.fixed = fixed;
    hex.rotationType = type;
    hex.currentRotation = rotation;
    hex.lineColors = LineColorMap(ends);
    return CellInfo{hex, false};
}

inline CellInfo Empty() { return CellInfo{}; }

inline LevelInfo Level(int side, CellList cells, int rotation = 0) {
    LevelInfo level;
    level.fileName = "inline";
    level.side = side;
    level.rotation = rotation;
    level.solutionCellsInfo = cells;
    level.startCellsInfo = std::move(cells);
    return level;
}

class BoardTest : public gametest::SceneTest {
protected:
    explicit BoardTest(engine::testing::HeadlessApp::Options options = {}) : SceneTest(options) {
        ScreenCanvas();
        // The fakes go in before the screen is built, so its stand-ins stay out.
        Borrow<IGameViewLink>(view);
        Borrow<IHintLink>(hints);
        screen = &BuildLevelScreen(app.GetScene(), "");
        app.Frame();
    }

    void Show(LevelInfo level) {
        ASSERT_TRUE(screen->Show(std::move(level)));
        app.Frame();
    }

    GameBoard& Board() { return *screen->board; }
    BoardCell& Cell(int index) { return Board().GetBoardCell(index); }
    BoardHex& Piece(int index) { return *Cell(index).boardHex; }
    const HexInfo& TileAt(int index) { return *Piece(index).cellInfo->hexInfo; }
    engine::Vec2 At(int index) { return engine::testing::PointerDriver::CentreOf(Cell(index).GetNode()); }

    // Sprite shown on a line image once its fades are over.
    std::string LineSprite(int index, D edge) { return Piece(index).lineImages[static_cast<size_t>(edge)]->sprite; }
    bool Lit(int index, D edge) { return Piece(index).crystalStates[static_cast<size_t>(edge)]; }

    double Now() { return app.GetScene().Time().time; }

    RecordingGameView view;
    RecordingHints hints;
    LevelScreen* screen = nullptr;
};

} // namespace boardtest
