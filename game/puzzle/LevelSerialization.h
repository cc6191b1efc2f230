// LevelSerialization: reads a level file from the game's resources.
#pragma once

#include <string>

#include "game/puzzle/LevelInfo.h"

class LevelSerialization {
public:
    LevelSerialization() = delete;

    // The level at "Levels/" + filename, with fileName set to filename whatever the file
    // says. Throws engine::ResourceNotFound, JsonTooLargeError, JsonSyntaxError or
    // JsonMappingError; a level that cannot be read cannot be played, so the caller
    // decides what the player sees.
    static LevelInfo LoadFromFile(const std::string& filename);
};
