// LevelSerialization: level files through the resource loader and the JSON mapper.
#include "game/puzzle/LevelSerialization.h"

#include "engine/platform/Resources.h"
#include "game/puzzle/JsonParser.h"

LevelInfo LevelSerialization::LoadFromFile(const std::string& filename) {
    const std::string path = "Levels/" + filename;
    LevelInfo level = JsonParser::ParseJson<LevelInfo>(engine::Resources::LoadText(path), path);
    level.fileName = filename;
    return level;
}
