// Fuzzer for a level all the way onto a board: any bytes through the mapper, then what it accepts through GameBoard::InitBoard.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "game/board/GameBoard.h"
#include "game/board/LevelScreen.h"
#include "game/puzzle/JsonParser.h"

namespace {

struct Stage {
    engine::testing::HeadlessApp app;
    LevelScreen* screen = nullptr;
    // The records are the live state of the pieces, so the level a board was built
    // from stays until the next board has replaced it.
    LevelInfo levels[2];
    int current = 0;

    Stage() {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        screen = &BuildLevelScreen(app.GetScene(), "");
        app.Frame();
    }
};

Stage& TheStage() {
    static Stage* stage = [] {
        engine::Resources::SetRoot(TILIORA_SOURCE_DIR "/resources");
        return new Stage();
    }();
    return *stage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    Stage& stage = TheStage();
    stage.app.Logs().Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    LevelInfo level;
    try {
        level = JsonParser::ParseJson<LevelInfo>(text, "fuzz");
    } catch (const JsonError&) {
        return 0;
    }
    const int next = 1 - stage.current;
    stage.levels[next] = std::move(level);
    GameBoard& board = *stage.screen->board;
    try {
        board.InitBoard(stage.levels[next]);
    } catch (const std::invalid_argument&) {
        // The board's own refusals: a side below 1, a start list too short for the side.
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    stage.current = next;
    // What a player's first moments ask of a fresh board.
    volatile bool finished = board.CheckForFinish();
    (void)finished;
    volatile std::size_t saved = board.GetSerializedGameState().size();
    (void)saved;
    stage.app.Frame();
    return 0;
}
