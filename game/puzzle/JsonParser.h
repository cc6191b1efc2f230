// JsonParser: maps parsed JSON onto the level records by field name (level files and saved games).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/puzzle/CellInfo.h"
#include "game/puzzle/JsonError.h"
#include "game/puzzle/LevelInfo.h"

class PaddedJsonText;

// Keys are field names spelled exactly; unknown keys are ignored and missing ones keep
// the field's default. Enumerations are names or decimal strings, never JSON numbers
// (except colours inside lineColors). A value that does not fit its field throws
// JsonMappingError naming its path; the mapper never skips or patches it. Targets:
// LevelInfo, CellList (a saved game), CellInfo and HexInfo.
class JsonParser {
public:
    using Json = nlohmann::ordered_json;

    JsonParser() = delete;

    // Reads the text and maps it. A text far larger, deeper or wider than any level is
    // logged and throws JsonTooLargeError unread. Text that is no JSON is logged with the
    // reader's message and throws JsonSyntaxError; a document that maps to nothing (null) throws
    // JsonMappingError. source names the text in messages ("Levels/L1"), may be empty.
    //
    // The text is read straight into the records by simdjson's on-demand parser, with no
    // tree in between. Only a text it cannot settle on its own way through (a fault, a
    // limit, a key given twice) is read a second time as a tree, which says what is
    // wrong: errors, messages and log lines are always those of ParseJsonWithTree.
    template <class T>
    static T ParseJson(std::string_view text, std::string_view source = {});
    // The same on a text already in a padded buffer (a level file), which is read in place.
    template <class T>
    static T ParseJson(const PaddedJsonText& text, std::string_view source = {});

    // The same outcome through a parsed tree, every time: the reading that explains
    // refusals, and the measure ParseJson is held to in the fuzzer and the benchmarks.
    template <class T>
    static T ParseJsonWithTree(std::string_view text, std::string_view source = {});

    // Maps one parsed node; nullopt for null, and for a node kind the mapper does not
    // know, which it logs as "Unknown JSON field type ..." instead of failing.
    template <class T>
    static std::optional<T> ParseObject(const Json& node);

    // Maps every value of a JSON object under its key.
    template <class T>
    static std::map<std::string, std::optional<T>> ParseObjectToDictionary(const Json& node);
};
