// Level parsing speed: a side-6 level (91 places) from text to LevelInfo, compact and as an editor indents it.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "game/puzzle/JsonParser.h"
#include "game/puzzle/JsonWriter.h"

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

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        LevelInfo level = JsonParser::ParseJson<LevelInfo>(text);
        benchmark::DoNotOptimize(level);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ParseSide6LevelCompact(benchmark::State& state) {
    static const std::string text = JsonWriter::WriteLevel(BusyLevel());
    Parse(state, text);
}

void BM_ParseSide6LevelIndented(benchmark::State& state) {
    static const std::string text = nlohmann::ordered_json::parse(JsonWriter::WriteLevel(BusyLevel())).dump(2);
    Parse(state, text);
}

// The JSON reader alone on the same compact text: what is left after it is the mapping.
void BM_JsonReaderOnlyCompact(benchmark::State& state) {
    static const std::string text = JsonWriter::WriteLevel(BusyLevel());
    for (auto _ : state) {
        auto tree = JsonParser::Json::parse(text);
        benchmark::DoNotOptimize(tree);
    }
}

} // namespace

BENCHMARK(BM_ParseSide6LevelCompact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseSide6LevelIndented)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonReaderOnlyCompact)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
