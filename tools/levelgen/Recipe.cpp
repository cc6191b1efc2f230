// Recipe: recipe.json to records, with every unknown key and every out-of-range value refused by path.
#include "tools/levelgen/Recipe.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Turns the recipe's JSON into plain records, walking from the root through the packs down to the
// levels. Each step down extends a path string, so a refused value is reported with the place it
// stands in. A refusal is thrown as RecipeError, so the caller gets a whole recipe or none. A
// pack's defaults are collected first, then copied into each of its levels before that level's own
// keys go on top. The small name functions turn 0-based positions into 1-based names.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // Builds messages such as "recipe.json: packs[0].levels[3].side: 9 is outside 1 to 5". It
    // never returns, so the checks that call it can go on as if the value were good.
    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
        throw RecipeError(source_ + ": " + path + ": " + problem);
    }

    // Hands back the same node, not a copy, so the check can sit inside a loop header or an
    // assignment; the reference lives only as long as the parsed document.
    const Json& Object(const Json& node, const std::string& path) const {
        if (!node.is_object()) Fail(path, "must be an object");
        return node;
    }
    const Json& Array(const Json& node, const std::string& path) const {
        if (!node.is_array()) Fail(path, "must be an array");
        return node;
    }
    // Both limits are allowed values. A number written with a fraction, even 2.0, is refused as
    // not whole.
    int Int(const Json& node, const std::string& path, int min, int max) const {
        if (!node.is_number_integer()) Fail(path, "must be a whole number");
        // Read as 64 bits and narrowed only after the range check, so 3000000000 is refused
        // instead of being squeezed into an int.
        const auto value = node.get<std::int64_t>();
        if (value < min || value > max) {
            Fail(path, std::to_string(value) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
        }
        return static_cast<int>(value);
    }
    // Kept apart from Int because a seed may use the full unsigned 64-bit range.
    std::uint64_t Seed(const Json& node, const std::string& path) const {
        if (!node.is_number_unsigned()) Fail(path, "must be a whole number of at least 0");
        return node.get<std::uint64_t>();
    }
    std::string String(const Json& node, const std::string& path) const {
        if (!node.is_string()) Fail(path, "must be a string");
        return node.get<std::string>();
    }

    // The keys a level object (or a pack's defaults) may carry, onto `level`.
    void ApplyLevel(const Json& node, const std::string& path, LevelRecipe& level, bool isDefaults) const {
        // A plain upper bound for the counts; whether they fit a board of the given side is not
        // checked here.
        constexpr int big = 1000;
        for (const auto& [key, value] : Object(node, path).items()) {
            const std::string at = path + "." + key;
            // A note is checked to be text and then dropped; it lets the recipe carry remarks
            // although unknown keys are refused.
            if (key == "note") String(value, at);
            else if (key == "seed") {
                // Defaults are copied into each level, so a seed here would be shared by the whole
                // pack.
                if (isDefaults) Fail(at, "every level has a seed of its own");
                level.seed = Seed(value, at);
            } else if (key == "side") level.side = Int(value, at, 1, 5);
            else if (key == "rotation") level.rotation = Int(value, at, -360, 360);
            else if (key == "holes") level.holes = Int(value, at, 0, big);
            else if (key == "empty") level.empty = Int(value, at, 0, big);
            else if (key == "fakes") level.fakes = Int(value, at, 0, big);
            else if (key == "colors") level.colors = Int(value, at, 1, 7);
            else if (key == "links") level.links = Int(value, at, 0, 100);
            else if (key == "transparent") level.transparent = Int(value, at, 0, big);
            else if (key == "fixed") level.fixed = Int(value, at, 0, big);
            else if (key == "swaps") level.swaps = Int(value, at, 0, big);
            else if (key == "turns") level.turns = Int(value, at, 0, big);
            else if (key == "energy") level.energy = Int(value, at, 0, big);
            else if (key == "mix") ApplyMix(value, at, level);
            else Fail(at, "is not a level setting");
        }
        // Checked after the loop, on the value that ends up in the record: -90 passes, 45 does
        // not. A level that sets no rotation is checked with the one it inherited.
        if (level.rotation % 30 != 0) Fail(path + ".rotation", "must be a multiple of 30");
    }

    void ApplyMix(const Json& node, const std::string& path, LevelRecipe& level) const {
        // A mix replaces the whole mix it overrides: a weight left out is 0.
        level.moveWeight = level.turnWeight = level.bothWeight = 0;
        // With defaults of move 50 and turn 50, a level whose mix is only "both": 10 ends with 0,
        // 0 and 10.
        for (const auto& [key, value] : Object(node, path).items()) {
            const std::string at = path + "." + key;
            if (key == "move") level.moveWeight = Int(value, at, 0, 100);
            else if (key == "turn") level.turnWeight = Int(value, at, 0, 100);
            else if (key == "both") level.bothWeight = Int(value, at, 0, 100);
            else Fail(at, "is not one of move, turn, both");
        }
        // No weight can be negative, so a sum of 0 means all three are 0, as after an empty mix
        // object, and there would be no kind of tile to choose.
        if (level.moveWeight + level.turnWeight + level.bothWeight == 0) Fail(path, "needs a weight above 0");
    }

    PackRecipe Pack(const Json& node, const std::string& path) const {
        PackRecipe pack;
        LevelRecipe defaults;
        // Only remembered during the loop and read after it, so "defaults" applies to the levels
        // even when it stands below them in the file. It points into the parsed document, which
        // ParseRecipe keeps alive.
        const Json* levels = nullptr;
        for (const auto& [key, value] : Object(node, path).items()) {
            const std::string at = path + "." + key;
            if (key == "note") String(value, at);
            else if (key == "unlockRuleLevels") pack.unlockRuleLevels = Int(value, at, 0, 1000);
            else if (key == "crystall") pack.crystall = Int(value, at, -1, 1000);
            else if (key == "hintsReward") pack.hintsReward = Int(value, at, 0, 1000);
            else if (key == "achievementId") pack.achievementId = String(value, at);
            else if (key == "defaults") ApplyLevel(value, at, defaults, true);
            else if (key == "levels") levels = &Array(value, at);
            else Fail(at, "is not a pack setting");
        }
        if (!levels || levels->empty()) Fail(path + ".levels", "a pack needs at least one level");
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const std::string at = path + ".levels[" + std::to_string(i) + "]";
            // Checked before the seed is looked for, so an entry that is not an object is reported
            // as such and not as lacking a seed.
            const Json& entry = Object((*levels)[i], at);
            // Without this the level would quietly keep the record's initial seed of 0.
            if (!entry.contains("seed")) Fail(at, "has no seed");
            // A fresh copy for each entry, so that what one level overrides does not carry over to
            // the next.
            LevelRecipe level = defaults;
            ApplyLevel(entry, at, level, false);
            pack.levels.push_back(level);
        }
        return pack;
    }

private:
    std::string source_;
};

} // namespace

Recipe ParseRecipe(std::string_view text, std::string_view source) {
    const Reader reader(source);
    Json root;
    try {
        // Syntax errors become RecipeError too, so callers meet one type for a bad recipe.
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw RecipeError(std::string(source) + ": not JSON: " + error.what());
    }
    Recipe recipe;
    const Json* packs = nullptr;
    for (const auto& [key, value] : reader.Object(root, "recipe").items()) {
        if (key == "note") reader.String(value, key);
        else if (key == "packs") packs = &reader.Array(value, key);
        else reader.Fail(key, "is not a recipe setting");
    }
    if (!packs || packs->empty()) reader.Fail("packs", "the recipe needs at least one pack");
    // Paths count from 0 as JSON arrays do, while the names count from 1: an error at packs[0]
    // concerns "pack1".
    for (std::size_t i = 0; i < packs->size(); ++i) {
        recipe.packs.push_back(reader.Pack((*packs)[i], "packs[" + std::to_string(i) + "]"));
    }
    return recipe;
}

// Appended rather than "literal" + std::string, which g++ 12 warns about (-Wrestrict).
std::string PackId(std::size_t pack) { return std::string("pack").append(std::to_string(pack + 1)); }

std::string LevelTitle(std::size_t pack, std::size_t level) {
    return std::to_string(pack + 1) + "-" + std::to_string(level + 1);
}

// The index runs on across packs: after a first pack of 3 levels, the second pack starts at index
// 3, which is "L4".
std::string LevelFileName(std::size_t catalogueIndex) {
    return std::string("L").append(std::to_string(catalogueIndex + 1));
}
