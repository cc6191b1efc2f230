// The board: building a side-6 level (91 sockets), and how far one turn's lighting spreads.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/platform/Random.h"
#include "engine/testing/HeadlessApp.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelScreen.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/puzzle/HexInfo.h"

namespace {

// Every tile turnable and carrying three line ends of random colours, so that about a
// third of the facing pairs join and light when the board is built.
LevelInfo SideSix() {
    engine::RandomGenerator random(7);
    LevelInfo level;
    level.fileName = "bench";
    level.side = 6;
    for (int i = 0; i < BoardGeometry::CellCount(6); ++i) {
        HexInfo hex;
        hex.rotationType = RotationType::RotateAndMove;
        hex.currentRotation = HexInfo::RealValues()[static_cast<size_t>(random.Range(0, 6))];
        LineColorMap ends;
        for (int e = 0; e < 3; ++e) {
            ends.Add(HexInfo::RealValues()[static_cast<size_t>(random.Range(0, 6))],
                     static_cast<LineColorType>(random.Range(1, 4)));
        }
        hex.lineColors = ends;
        level.startCellsInfo.push_back(CellInfo{hex, false});
    }
    level.solutionCellsInfo = level.startCellsInfo;
    return level;
}

struct BoardScreen {
    engine::testing::HeadlessApp app;
    LevelScreen* screen = nullptr;

    BoardScreen() {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        screen = &BuildLevelScreen(app.GetScene(), "");
        app.Frame();
    }
};

// Each InitBoard also clears the previous board, as a restart does.
void BM_InitBoardSideSix(benchmark::State& state) {
    BoardScreen s;
    GameBoard& board = *s.screen->board;
    LevelInfo level = SideSix();
    board.InitBoard(level); // the socket sprite's proportions are read once
    s.app.Frame();
    const long long before = gAllocations;
    long builds = 0;
    for (auto _ : state) {
        board.InitBoard(level);
        ++builds;
        // A frame runs between two builds in play: the new components start, fades begin.
        state.PauseTiming();
        s.app.Frame();
        state.ResumeTiming();
    }
    state.counters["sockets"] = static_cast<double>(board.cellsList.size());
    state.counters["allocs_per_build"] =
        builds ? static_cast<double>(gAllocations - before) / static_cast<double>(builds) : 0;
    // The fades the last build started are still queued; let them go with the scene.
    s.app.Advance(0.5);
}
BENCHMARK(BM_InitBoardSideSix)->Unit(benchmark::kMillisecond);

// The end of one turn: it relights the turned piece and its neighbours (never the board)
// and checks for the finish.
void BM_TurnLighting(benchmark::State& state) {
    BoardScreen s;
    GameBoard& board = *s.screen->board;
    LevelInfo level = SideSix();
    board.InitBoard(level);
    s.app.Advance(0.5);
    BoardHex& middle = *board.GetBoardCell(45).boardHex;
    long turns = 0;
    board.updateHighLightCalls = 0;
    for (auto _ : state) {
        board.ApplyMove(BoardMove::Turn(45));
        middle.OnHexRotationFinished();
        ++turns;
        state.PauseTiming();
        s.app.Frame(20); // the fades end before the next turn, as they do in play
        state.ResumeTiming();
    }
    state.counters["UpdateHighLight_per_turn"] =
        turns ? static_cast<double>(board.updateHighLightCalls) / static_cast<double>(turns) : 0;
}
BENCHMARK(BM_TurnLighting)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
