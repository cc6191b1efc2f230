// Fuzzer for level and saved-game JSON: any bytes through the mapper, then the model and the writer on what it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/puzzle/JsonParser.h"
#include "game/puzzle/JsonWriter.h"
#include "game/puzzle/LineJoin.h"

namespace {

// Everything a board asks of a tile, so that odd values from a file meet the model too.
void Exercise(const HexInfo& tile, const CellInfo& cell) {
    volatile int sink = 0;
    for (int d = -1; d <= 8; ++d) {
        const auto direction = static_cast<LineDirectionType>(d);
        sink = sink + static_cast<int>(tile.GetRotatedDirection(direction)) +
               static_cast<int>(tile.GetOriginalDirection(direction)) + static_cast<int>(tile.GetColor(direction)) +
               static_cast<int>(tile.ColorFor(direction)) +
               (LineEndsJoin(tile.GetColor(direction), tile.ColorFor(direction)) ? 1 : 0);
    }
    sink = sink + tile.CurrentRotationNum() + static_cast<int>(tile.GetRotationAngle()) + (tile.IsMatch(tile) ? 1 : 0) +
           (cell.IsMatchInfo(cell) ? 1 : 0);
    HexInfo turned = tile;
    for (int step = 0; step < 6; ++step) turned.RotateNext();
    // Six steps from anywhere land on an edge that six more steps keep.
    if (IsEdge(tile.currentRotation) && turned.currentRotation != tile.currentRotation) __builtin_trap();
}

void ExerciseCells(const CellList& cells) {
    for (const auto& cell : cells) {
        if (cell && cell->hexInfo) Exercise(*cell->hexInfo, *cell);
    }
}

// Whatever the mapper accepted, the writer must give back text that reads into equal records.
void CheckRoundTrip(const CellList& cells) {
    const CellList again = JsonParser::ParseJson<CellList>(JsonWriter::WriteCells(cells));
    if (again != cells) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Unknown node kinds are logged; a million such lines would only slow the run down.
    static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        const LevelInfo level = JsonParser::ParseJson<LevelInfo>(text, "fuzz");
        ExerciseCells(level.startCellsInfo);
        ExerciseCells(level.solutionCellsInfo);
        CheckRoundTrip(level.startCellsInfo);
        if (JsonParser::ParseJson<LevelInfo>(JsonWriter::WriteLevel(level)) != level) __builtin_trap();
    } catch (const JsonError&) {
        // Bad input is expected to be refused; only crashes and undefined behaviour count.
    }

    try {
        const CellList cells = JsonParser::ParseJson<CellList>(text);
        ExerciseCells(cells);
        CheckRoundTrip(cells);
    } catch (const JsonError&) {
    }
    return 0;
}
