// LevelGenerator: one level from its recipe, a solved board first and the start scrambled from it.
#pragma once

#include <stdexcept>
#include <string>

#include "game/puzzle/LevelInfo.h"
#include "tools/levelgen/Recipe.h"

// A recipe that no layout satisfies (more turns than turnable tiles, more colours than
// links, holes that cut the board apart every time).
class GenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LevelGenerator {
public:
    LevelGenerator() = delete;

    // The same recipe always gives the same level, on every platform: all chance comes
    // from engine::RandomGenerator seeded with recipe.seed. `title` names the level in errors.
    static LevelInfo Generate(const LevelRecipe& recipe, const std::string& title);
};
