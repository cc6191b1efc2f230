// PackListReader: the pack list's JSON mapped field by field, then checked as a whole.
#include "game/progress/PackListReader.h"

#include <limits>
#include <set>
#include <type_traits>

#include <nlohmann/json.hpp>


namespace {

using Json = nlohmann::json;

// Declared ahead because the two templates call each other: a pack record has a levels array, and
// the elements of that array are records again.
template <class T>
void MapValue(const Json& node, T& out, const std::string& path);

// Walks the record's field table, so a new field needs only a table entry, and JSON names outside
// the table are ignored. The path grows with the nesting, for example "pack
// list[0].levels[2].title".
template <TabledRecord Record>
void MapRecord(const Json& node, Record& record, const std::string& path) {
    if (!node.is_object()) throw PackListError(path + ": a " + std::string(FieldTable<Record>::kind) + " must be an object");
    field_table::ForEachField<Record>([&](const auto& field) {
        const auto found = node.find(std::string(field.name));
        // The return leaves only the lambda, so the walk goes on with the next field.
        if (found == node.end() || found->is_null()) return;  // absent keeps the default
        MapValue(*found, record.*field.member, path + "." + std::string(field.name));
    });
}

// The branch is picked at compile time from the member's type; whatever is neither a string nor a
// 32-bit integer is taken as a vector of records.
template <class T>
void MapValue(const Json& node, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!node.is_string()) throw PackListError(path + " must be a string");
        out = node.get<std::string>();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        if (!node.is_number_integer()) throw PackListError(path + " must be an integer");
        // Read at 64 bits so the range check sees the number before narrowing: 3000000000 is
        // refused instead of turning negative.
        const auto value = node.get<std::int64_t>();
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
            throw PackListError(path + " is out of range");
        }
        out = static_cast<std::int32_t>(value);
    } else {
        if (!node.is_array()) throw PackListError(path + " must be an array");
        // Clearing first makes resize build each element anew, so fields absent from the JSON hold
        // their defaults and not older contents.
        out.clear();
        out.resize(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) MapRecord(node[i], out[i], path + "[" + std::to_string(i) + "]");
    }
}

} // namespace

std::vector<PackInfo> PackListReader::Read(std::string_view text, std::string_view source) {
    const std::string name(source.empty() ? "pack list" : source);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& error) {
        // Rethrown as PackListError so that callers handle syntax and content errors as one type.
        throw PackListError(name + " is not JSON: " + error.what());
    }
    std::vector<PackInfo> packs;
    MapValue(root, packs, name);
    if (packs.empty()) throw PackListError(name + " holds no pack");
    // Both sets outlive the loop over packs, so a title must be unique across the whole list, not
    // just within its pack.
    std::set<std::string> ids, titles;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        const PackInfo& pack = packs[p];
        const std::string where = name + "[" + std::to_string(p) + "] (" + pack.packId + ")";
        // Two packs that both leave out packId keep the empty string and clash here.
        if (!ids.insert(pack.packId).second) throw PackListError(where + ": the pack id is used twice");
        if (pack.levels.empty()) throw PackListError(where + ": the pack has no level");
        for (const auto& level : pack.levels) {
            if (!titles.insert(level.title).second) throw PackListError(where + ": level title \"" + level.title + "\" is used twice");
        }
    }
    return packs;
}
