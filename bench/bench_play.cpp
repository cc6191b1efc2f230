// Level play: starting the largest shipped level up to its first drawn frame, and one frame while a hint flies.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/platform/Resources.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/play/GameView.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/puzzle/BoardGeometry.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

namespace {

// The game's scene on a 1080 x 1920 off-screen frame, past its first frames, with the
// level that has the most places ready to start.
struct PlayFrame {
    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target{1080, 1920};
    engine::Canvas canvas{app.App(), target, Options()};
    GameView* view = nullptr;
    LevelListItemInfo* largest = nullptr;

    static engine::Canvas::Options Options() {
        engine::Resources::SetRoot(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources");
        engine::Canvas::Options options;
        options.drawEachFrame = false;
        return options;
    }

    PlayFrame() {
        BuildGameScene(app.GetScene(), GameOptions{});
        app.Advance(0.1);
        view = GameView::inst();
        int most = 0;
        for (LevelListItemInfo* level : LevelSerialization::inst()->AllLevelsList()) {
            const int places = BoardGeometry::CellCount(LevelSerialization::LoadFromFile(level->fileName).side);
            if (places > most) {
                most = places;
                largest = level;
            }
        }
        // The view switch, the sprites and the texts happen once; later starts find them warm.
        view->StartGame(*largest);
        app.Advance(1.0);
        canvas.DrawNow();
    }

    // A hint on the first tile that has to fly to its place; false when none does.
    bool LiftAPair() {
        GameBoard& board = *view->board;
        for (BoardCell* cell : board.cellsList) {
            BoardHex* hex = cell->boardHex;
            const CellInfo* solution = board.SolutionAt(cell->cellIndex);
            if (!hex || !hex->cellInfo || !hex->cellInfo->hexInfo || hex->cellInfo->hexInfo->fixed || !solution)
                continue;
            if (hex->cellInfo->hexInfo->rotationType == RotationType::RotateNoMove) continue;
            if (hex->cellInfo->IsMatchInfo(*solution)) continue;
            if (hex->UseVideoHint()) return true;
        }
        return false;
    }
};

// StartGame of the largest level (reading its file, laying out the board, the header),
// then the frame that follows and its drawing.
void BM_StartGameLargestLevelToFirstDrawnFrame(benchmark::State& state) {
    PlayFrame f;
    for (auto _ : state) {
        f.view->StartGame(*f.largest);
        f.app.Frame();
        f.canvas.DrawNow();
        benchmark::DoNotOptimize(f.target.Surface());
    }
    state.counters["places"] = static_cast<double>(f.view->board->cellsList.size());
    state.counters["draw_calls"] = f.canvas.LastFrame().drawCalls;
    state.counters["rasterised"] = f.canvas.LastFrame().spritesRasterised + f.canvas.LastFrame().textsRasterised;
}
BENCHMARK(BM_StartGameLargestLevelToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

// The same without drawing: what the start itself costs.
void BM_StartGameLargestLevel(benchmark::State& state) {
    PlayFrame f;
    for (auto _ : state) {
        f.view->StartGame(*f.largest);
        f.app.Frame();
    }
}
BENCHMARK(BM_StartGameLargestLevel)->Unit(benchmark::kMillisecond);

// One whole frame (update, tweens, trails, drawing) while the two pieces of a hint are
// in the air; a fresh start and hint whenever the pair has landed, outside the timing.
void BM_FrameDuringHintFlight(benchmark::State& state) {
    PlayFrame f;
    long frames = 0;
    for (auto _ : state) {
        if (f.view->board->hintFlights == 0) {
            state.PauseTiming();
            f.view->StartGame(*f.largest);
            f.app.Frame();
            if (!f.LiftAPair()) {
                state.SkipWithError("no tile of the largest level has to fly");
                break;
            }
            state.ResumeTiming();
        }
        f.app.Frame();
        f.canvas.DrawIfChanged();
        ++frames;
    }
    state.counters["particles"] = f.canvas.LastFrame().particles;
    state.counters["draw_calls"] = f.canvas.LastFrame().drawCalls;
    state.counters["rasterised"] = f.canvas.LastFrame().spritesRasterised + f.canvas.LastFrame().textsRasterised;
}
BENCHMARK(BM_FrameDuringHintFlight)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
