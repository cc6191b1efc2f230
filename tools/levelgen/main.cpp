// levelgen: writes the level files and the pack list from the committed recipe.
//
//   levelgen --recipe tools/levelgen/recipe.json --out resources/Levels [--report]
//
// Everything is generated and checked in memory before the first file is written, so a
// recipe that fails leaves the folder as it was.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/puzzle/LevelSolver.h"
#include "tools/levelgen/LevelFiles.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/Recipe.h"

namespace {

namespace fs = std::filesystem;

// Reads the recipe, generates and measures each level in recipe order, and keeps the results in
// one flat list in memory. Only when the last level and the pack list have succeeded are files
// written, each by way of a temporary one. The optional report walks the same flat list beside the
// recipe's packs, so both must stay in the same order. The exit code is 0 on success, 2 for bad
// arguments and 1 for any standard exception on the way.
struct Options {
    fs::path recipe;
    fs::path out;
    bool report = false;
};

// One finished level with what the writing and the report need. The text is kept so that what was
// compared for duplicates is exactly what goes to disk.
struct Generated {
    std::string title;
    std::string fileName;
    LevelInfo level;
    LevelDistance distance;
    std::string text;
};

// Logs the reason itself before returning false. An option given twice keeps its last value.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value, such as a closing "--out", fails the i + 1 < argc test
        // and ends in the unknown argument branch.
        if (arg == "--report") options.report = true;
        else if (arg == "--recipe" && i + 1 < argc) options.recipe = argv[++i];
        else if (arg == "--out" && i + 1 < argc) options.out = argv[++i];
        else {
            engine::Log::Error("levelgen: unknown argument \"" + arg + "\"");
            return false;
        }
    }
    if (options.recipe.empty() || options.out.empty()) {
        engine::Log::Error("levelgen: usage: levelgen --recipe <recipe.json> --out <folder> [--report]");
        return false;
    }
    return true;
}

// Through a temporary file and a rename, so that no reader ever sees half a level.
void WriteFile(const fs::path& path, const std::string& text) {
    // Beside the target, so the rename stays within one folder and replaces an older file of that
    // name.
    const fs::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows may refuse to rename
        // an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings out errors still hidden in the buffer; a file that could not be opened
        // fails here as well.
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

void PrintReport(const Recipe& recipe, const std::vector<Generated>& levels) {
    std::printf("%-6s %-5s %4s %6s %6s %6s %5s %6s %5s %8s %6s\n", "level", "file", "side", "places", "colors", "moved",
                "drags", "turned", "taps", "unjoined", "effort");
    // Runs on across packs and is not reset, because the levels lie in one flat list.
    std::size_t next = 0;
    std::vector<std::string> summary;
    for (std::size_t p = 0; p < recipe.packs.size(); ++p) {
        // The starting values are meant to be replaced by the pack's first level. ParseRecipe
        // refuses a pack without levels, so n is at least 1 for the mean below.
        int total = 0, least = 1 << 30, most = 0;
        const std::size_t n = recipe.packs[p].levels.size();
        for (std::size_t l = 0; l < n; ++l, ++next) {
            const Generated& g = levels[next];
            int places = 0;
            std::set<LineColorType> colours; // as shown: transparent ends are no colour
            for (const auto& cell : g.level.solutionCellsInfo) {
                places += cell ? 1 : 0;
                // A place without a tile, or a tile without lines, counts as a place but adds no
                // colour.
                if (!cell || !cell->hexInfo || !cell->hexInfo->lineColors) continue;
                for (const auto& [edge, colour] : *cell->hexInfo->lineColors) {
                    if (colour != LineColorType::Transparent) colours.insert(colour);
                }
            }
            const LevelDistance& d = g.distance;
            std::printf("%-6s %-5s %4d %6d %6d %6d %5d %6d %5d %8d %6d\n", g.title.c_str(), g.fileName.c_str(),
                        g.level.side, places, static_cast<int>(colours.size()), d.tilesOutOfPlace, d.swaps,
                        d.tilesToTurn, d.taps, d.unjoinedEnds, d.Effort());
            total += d.Effort();
            least = std::min(least, d.Effort());
            most = std::max(most, d.Effort());
        }
        std::ostringstream line;
        // The casts keep the fraction: efforts 3 and 4 give a mean of 3.5. By now next is one past
        // this pack, so next - 1 is its last level.
        line << PackId(p) << ": effort min " << least << ", mean "
             << (static_cast<double>(total) / static_cast<double>(n)) << ", max " << most << ", last level "
             << levels[next - 1].distance.Effort();
        summary.push_back(line.str());
    }
    // Held back until here so the summaries stand together under the table.
    for (const auto& line : summary) std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    try {
        std::ifstream in(options.recipe, std::ios::binary);
        if (!in) throw RecipeError("cannot read " + options.recipe.string());
        std::ostringstream text;
        // An empty file yields empty text, which ParseRecipe then refuses as not JSON.
        text << in.rdbuf();
        const Recipe recipe = ParseRecipe(text.str(), options.recipe.filename().string());

        std::vector<Generated> levels;
        std::map<std::string, std::string> seen; // level text -> title, so no level ships twice
        for (std::size_t p = 0; p < recipe.packs.size(); ++p) {
            for (std::size_t l = 0; l < recipe.packs[p].levels.size(); ++l) {
                Generated g;
                g.title = LevelTitle(p, l);
                // The number of levels finished so far is this one's index in the catalogue, so it
                // must be read before the push_back below.
                g.fileName = LevelFileName(levels.size());
                g.level = LevelGenerator::Generate(recipe.packs[p].levels[l], g.title);
                g.distance = LevelSolver::Solve(g.level).distance;
                g.text = LevelFiles::LevelText(g.level);
                // Compares the text to be written, not the seeds, so two different seeds that lead
                // to the same level are caught. On a clash the map keeps the earlier title, which
                // the message names.
                if (const auto [it, fresh] = seen.emplace(g.text, g.title); !fresh) {
                    throw GenerationError(g.title + " is the same level as " + it->second + "; give it another seed");
                }
                // Moved last, after the map has taken its own copies of the text and title.
                levels.push_back(std::move(g));
            }
        }
        const std::string list = LevelFiles::PackListText(recipe);

        fs::create_directories(options.out);
        for (const Generated& g : levels) WriteFile(options.out / (g.fileName + ".json"), g.text);
        // The list goes last: if a level file cannot be written, the previous list is still in
        // place.
        WriteFile(options.out / "list.json", list);
        if (options.report) PrintReport(recipe, levels);
        engine::Log::Info("levelgen: " + std::to_string(levels.size()) + " levels in " +
                          std::to_string(recipe.packs.size()) + " packs written to " + options.out.string());
        return 0;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("levelgen: ") + error.what());
        return 1;
    }
}
