// JsonWriter: writes the level records back as JSON, above all the saved state of an unfinished game.
#pragma once

#include <string>

#include "game/puzzle/CellInfo.h"
#include "game/puzzle/LevelInfo.h"

// The output reads back through JsonParser into equal records. Keys come in record
// order, every field is always written, enumerations by name (NoDirection included),
// line ends in the order of their map, and nothing but the JSON itself: no white space.
class JsonWriter {
public:
    JsonWriter() = delete;

    // The saved state: an array with one entry per place, null for a hole, otherwise
    // {"hexInfo":...,"educationFake":...} with "hexInfo" null for an empty place.
    static std::string WriteCells(const CellList& cells);
    // A whole level in the level file form.
    static std::string WriteLevel(const LevelInfo& level);
};
