// Recipe: what the level generator makes, pack by pack and level by level, read from recipe.json.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Everything one level is made from. The seed picks the layout; the rest bounds it.
// Counts are exact: a level that cannot have them is an error, not a quiet substitute.
struct LevelRecipe {
    std::uint64_t seed = 0;
    int side = 2;
    int rotation = 0;    // degrees the board is shown turned, a multiple of 30
    int holes = 0;       // places that are not on the board, in mirrored pairs (odd: the centre too)
    int empty = 0;       // places without a tile that tiles can be dropped into
    int fakes = 0;       // blank decoration tiles (educationFake), left out of the puzzle
    int colors = 1;      // how many line colours, 1 to 7
    int links = 0;       // per cent chance of each extra link beyond the ones that tie every tile in
    int transparent = 0; // links with one transparent end
    // Weights of what a tile allows: move only, turn only, move and turn.
    int moveWeight = 0;
    int turnWeight = 0;
    int bothWeight = 100;
    int fixed = 0;  // frozen tiles
    int swaps = 0;  // drags that scramble the start
    int turns = 0;  // tiles turned away from their solution
    int energy = 2; // the level's energy in the pack list
};

struct PackRecipe {
    int unlockRuleLevels = 0;
    int crystall = -1;
    int hintsReward = 0;
    std::string achievementId;
    std::vector<LevelRecipe> levels;
};

struct Recipe {
    std::vector<PackRecipe> packs;
};

// A recipe that cannot be used: the message says where ("packs[2].levels[4].side") and why.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pack ids, titles and file names come from the order: pack n is "pack<n>", its level k
// is titled "n-k", and the m-th level of the whole catalogue is in the file "L<m>".
Recipe ParseRecipe(std::string_view text, std::string_view source);

// The catalogue's names, from 0-based positions.
std::string PackId(std::size_t pack);                        // "pack1"
std::string LevelTitle(std::size_t pack, std::size_t level); // "1-1"
std::string LevelFileName(std::size_t catalogueIndex);       // "L1"
