// LevelFiles: the text of the level files and of the pack list that the generator writes.
#pragma once

#include <string>
#include <vector>

#include "game/puzzle/LevelInfo.h"
#include "tools/levelgen/Recipe.h"

// Both come out of the game's own JSON forms, laid out with one place (or one level
// entry) per line so that a change to one level reads as a small diff. The text is a
// function of its input alone: same recipe, same bytes.
class LevelFiles {
public:
    LevelFiles() = delete;

    // A level file: "side", "rotation", "startCellsInfo", "solutionCellsInfo". The file
    // name is left out; the loader sets it from the name it loads.
    static std::string LevelText(const LevelInfo& level);
    // The pack list: every pack of the recipe, chained in order, with every key the
    // catalogue reads.
    static std::string PackListText(const Recipe& recipe);
};
