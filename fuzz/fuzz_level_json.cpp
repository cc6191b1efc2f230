// Fuzzer for level and saved-game JSON: any bytes through both readers (the stream one on a copy and in place), which must agree, then the model and the writer on what they accept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/Log.h"
#include "game/puzzle/JsonParser.h"
#include "game/puzzle/JsonWriter.h"
#include "game/puzzle/LineJoin.h"
#include "game/records/PaddedJsonText.h"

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

// What the log got during one reading; kept instead of written, a million lines would only slow the run.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

// Everything a reading gives back: the records, or the error with its message, and the log lines.
template <class T>
struct Outcome {
    std::optional<T> value;
    const std::type_info* error = nullptr;
    std::string message;
    std::vector<std::string> lines;
};

template <class T>
Outcome<T> Read(T (*read)(std::string_view, std::string_view), std::string_view text) {
    Outcome<T> outcome;
    Lines().clear();
    try {
        outcome.value = read(text, "fuzz");
    } catch (const JsonError& error) {
        outcome.error = &typeid(error);
        outcome.message = error.what();
    }
    outcome.lines = Lines();
    return outcome;
}

// As a level file is read: from a padded buffer, in place.
template <class T>
T ReadPadded(std::string_view text, std::string_view source) {
    return JsonParser::ParseJson<T>(PaddedJsonText(text), source);
}

template <class T>
bool Same(const Outcome<T>& a, const Outcome<T>& b) {
    return a.value == b.value && (a.error == nullptr) == (b.error == nullptr) && (!a.error || *a.error == *b.error) &&
           a.message == b.message && a.lines == b.lines;
}

// The streaming reader, on a copy or in place, must give what the tree gives, to the
// byte: the same records, or the same error and message, and the same log lines.
template <class T>
std::optional<T> ReadBothWays(std::string_view text) {
    const Outcome<T> streamed = Read<T>(&JsonParser::ParseJson<T>, text);
    const Outcome<T> tree = Read<T>(&JsonParser::ParseJsonWithTree<T>, text);
    if (!Same(streamed, tree) || !Same(Read<T>(&ReadPadded<T>, text), tree)) __builtin_trap();
    return streamed.value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet =
        (engine::Log::SetSink([](engine::LogLevel, std::string_view line) { Lines().emplace_back(line); }), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Bad input is expected to be refused; only crashes, undefined behaviour and the two
    // readers parting count. What the writer makes of a huge accepted list may pass the
    // limits when read back, so refusals of the round trip are fine too.
    if (const auto level = ReadBothWays<LevelInfo>(text)) {
        ExerciseCells(level->startCellsInfo);
        ExerciseCells(level->solutionCellsInfo);
        try {
            CheckRoundTrip(level->startCellsInfo);
            if (JsonParser::ParseJson<LevelInfo>(JsonWriter::WriteLevel(*level)) != *level) __builtin_trap();
        } catch (const JsonError&) {
        }
    }
    if (const auto cells = ReadBothWays<CellList>(text)) {
        ExerciseCells(*cells);
        try {
            CheckRoundTrip(*cells);
        } catch (const JsonError&) {
        }
    }
    return 0;
}
