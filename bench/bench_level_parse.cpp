// Level parsing speed: a side-6 level (91 places) from text to LevelInfo, compact and as an editor indents it, and its saved game.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "game/puzzle/JsonParser.h"
#include "game/puzzle/JsonWriter.h"
#include "game/records/JsonStreamReader.h"
#include "game/records/PaddedJsonText.h"

namespace {

constexpr int kSide = 6;
constexpr int kPlaces = 3 * kSide * kSide - 3 * kSide + 1;

// Every place filled the way real levels are: two or three line ends, a mix of rule
// types and turns, a few holes and empty places. Solution tiles are unturned.
LevelInfo BusyLevel() {
    using D = LineDirectionType;
    using C = LineColorType;
    const auto& ring = HexInfo::RealValues();
    LevelInfo level{.fileName = "bench", .side = kSide, .rotation = 30};
    for (int i = 0; i < kPlaces; ++i) {
        if (i % 23 == 0) {
            level.startCellsInfo.emplace_back();
            level.solutionCellsInfo.emplace_back();
            continue;
        }
        if (i % 17 == 0) {
            level.startCellsInfo.emplace_back(CellInfo{});
            level.solutionCellsInfo.emplace_back(CellInfo{});
            continue;
        }
        LineColorMap colors;
        colors.Add(ring[static_cast<std::size_t>(i % 6)], static_cast<C>(1 + i % 8));
        colors.Add(ring[static_cast<std::size_t>((i + 3) % 6)], static_cast<C>(1 + (i / 8) % 8));
        if (i % 3 == 0) colors.Add(ring[static_cast<std::size_t>((i + 1) % 6)], C::Transparent);
        const auto rule = static_cast<RotationType>(i % 3);
        HexInfo tile{.fixed = i % 11 == 0,
                     .rotationType = rule,
                     .currentRotation = rule == RotationType::NoRotate ? D::Top : ring[static_cast<std::size_t>(i % 6)],
                     .lineColors = colors};
        level.startCellsInfo.emplace_back(CellInfo{.hexInfo = tile, .educationFake = i == 5});
        tile.currentRotation = D::Top;
        tile.fixed = false;
        level.solutionCellsInfo.emplace_back(CellInfo{.hexInfo = tile, .educationFake = i == 5});
    }
    return level;
}

const std::string& CompactText() {
    static const std::string text = JsonWriter::WriteLevel(BusyLevel());
    return text;
}

const std::string& IndentedText() {
    static const std::string text = nlohmann::ordered_json::parse(CompactText()).dump(2);
    return text;
}

// The saved game of the same level: its start layout alone.
const std::string& SavedGameText() {
    static const std::string text = JsonWriter::WriteCells(BusyLevel().startCellsInfo);
    return text;
}

// Times read(), which parses text.
template <class Read>
void Parse(benchmark::State& state, std::string_view text, Read read) {
    for (auto _ : state) {
        auto records = read();
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

template <class T, T (*Read)(std::string_view, std::string_view)>
void Parse(benchmark::State& state, const std::string& text) {
    Parse(state, text, [&] { return Read(text, {}); });
}

// As a level file is read: once into a padded buffer, which the reader reads in place.
template <const std::string& (*Text)()>
void ParsePaddedLevel(benchmark::State& state) {
    static const PaddedJsonText text(Text());
    Parse(state, text.View(), [&] { return JsonParser::ParseJson<LevelInfo>(text); });
}

// The game's reader: simdjson's on-demand parser straight into the records.
void BM_ParseSide6LevelCompact(benchmark::State& state) { ParsePaddedLevel<&CompactText>(state); }
void BM_ParseSide6LevelIndented(benchmark::State& state) { ParsePaddedLevel<&IndentedText>(state); }
// A saved game comes from the preferences as a string, which the reader copies once.
void BM_ParseSide6SavedGame(benchmark::State& state) {
    Parse<CellList, &JsonParser::ParseJson<CellList>>(state, SavedGameText());
}
// The level from a string, with that copy.
void BM_ParseSide6LevelCompactFromString(benchmark::State& state) {
    Parse<LevelInfo, &JsonParser::ParseJson<LevelInfo>>(state, CompactText());
}

// The same texts through a parsed tree, as every level was read before: the figure the
// reader above is measured against, in the same run.
void BM_ParseSide6LevelCompactWithTree(benchmark::State& state) {
    Parse<LevelInfo, &JsonParser::ParseJsonWithTree<LevelInfo>>(state, CompactText());
}
void BM_ParseSide6LevelIndentedWithTree(benchmark::State& state) {
    Parse<LevelInfo, &JsonParser::ParseJsonWithTree<LevelInfo>>(state, IndentedText());
}
void BM_ParseSide6SavedGameWithTree(benchmark::State& state) {
    Parse<CellList, &JsonParser::ParseJsonWithTree<CellList>>(state, SavedGameText());
}

// The tree reader alone on the compact text: what is left after it is the mapping.
void BM_JsonReaderOnlyCompact(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = JsonParser::Json::parse(CompactText());
        benchmark::DoNotOptimize(tree);
    }
}

// The stream reader alone, every value read and checked but nothing mapped.
void BM_StreamReaderOnlyCompact(benchmark::State& state) {
    const JsonLimits limits{.maxBytes = 256 * 1024, .maxDepth = 32, .maxValues = 20000, .maxKeysPerObject = 64};
    for (auto _ : state) {
        const bool read = JsonStreamReader::Read(CompactText(), limits, [](auto& root) { root.Finish(); });
        benchmark::DoNotOptimize(read);
    }
}

} // namespace

BENCHMARK(BM_ParseSide6LevelCompact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6LevelIndented)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6SavedGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6LevelCompactFromString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6LevelCompactWithTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6LevelIndentedWithTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6SavedGameWithTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonReaderOnlyCompact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamReaderOnlyCompact)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
