// LevelFiles: JsonWriter's records and the pack objects, laid out with compact leaves.
#include "tools/levelgen/LevelFiles.h"

#include <nlohmann/json.hpp>

#include "game/puzzle/JsonWriter.h"

namespace {

using Json = nlohmann::ordered_json;

// Containers above `compactDepth` open one entry per line; from there down each value
// is written on one line.
void Layout(const Json& node, int depth, int compactDepth, std::string& out) {
    const bool container = node.is_object() || node.is_array();
    if (!container || node.empty() || depth >= compactDepth) {
        out += node.dump();
        return;
    }
    const std::string inner(static_cast<std::size_t>(2 * (depth + 1)), ' ');
    out += node.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (node.is_object()) out += Json(it.key()).dump() + ": ";
        Layout(it.value(), depth + 1, compactDepth, out);
    }
    // Appended piece by piece: g++ 12 warns (-Wrestrict) about "literal" + std::string here.
    out += '\n';
    out.append(static_cast<std::size_t>(2 * depth), ' ');
    out += node.is_object() ? '}' : ']';
}

std::string LaidOut(const Json& node, int compactDepth) {
    std::string out;
    Layout(node, 0, compactDepth, out);
    out += "\n";
    return out;
}

// One place per line, each written by the game's own writer exactly as a saved game
// writes it.
void AppendCells(const std::string& key, const CellList& cells, std::string& out) {
    out += "  \"" + key + "\": [";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string one = JsonWriter::WriteCells(CellList{cells[i]}); // "[<cell>]"
        out += (i == 0 ? "\n    " : ",\n    ") + one.substr(1, one.size() - 2);
    }
    out += cells.empty() ? "]" : "\n  ]";
}

} // namespace

std::string LevelFiles::LevelText(const LevelInfo& level) {
    std::string out = "{\n";
    out += "  \"side\": " + std::to_string(level.side) + ",\n";
    out += "  \"rotation\": " + std::to_string(level.rotation) + ",\n";
    AppendCells("startCellsInfo", level.startCellsInfo, out);
    out += ",\n";
    AppendCells("solutionCellsInfo", level.solutionCellsInfo, out);
    out += "\n}\n";
    return out;
}

std::string LevelFiles::PackListText(const Recipe& recipe) {
    Json packs = Json::array();
    std::size_t catalogueIndex = 0;
    const std::size_t count = recipe.packs.size();
    for (std::size_t p = 0; p < count; ++p) {
        const PackRecipe& pack = recipe.packs[p];
        Json levels = Json::array();
        for (std::size_t l = 0; l < pack.levels.size(); ++l) {
            levels.push_back({{"fileName", LevelFileName(catalogueIndex++)},
                              {"title", LevelTitle(p, l)},
                              {"energy", pack.levels[l].energy}});
        }
        packs.push_back({{"packId", PackId(p)},
                         {"prevPack", p == 0 ? std::string() : PackId(p - 1)},
                         {"nextPack", p + 1 == count ? std::string() : PackId(p + 1)},
                         {"unlockRuleLevels", pack.unlockRuleLevels},
                         {"crystall", pack.crystall},
                         {"levels", std::move(levels)},
                         {"hintsReward", pack.hintsReward},
                         {"achievementId", pack.achievementId}});
    }
    return LaidOut(packs, 3);
}
