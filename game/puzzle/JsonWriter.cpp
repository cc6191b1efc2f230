// JsonWriter: records to compact JSON through the same field table the parser reads with.
#include "game/puzzle/JsonWriter.h"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/puzzle/RecordFields.h"

namespace {

using Json = nlohmann::ordered_json;

Json WriteValue(std::int32_t value) { return value; }
Json WriteValue(bool value) { return value; }
Json WriteValue(const std::string& value) { return value; }

template <class E>
requires std::is_enum_v<E> Json WriteValue(E value) {
    // Only code can put a number outside the enumeration into a record; write it as the
    // parser's decimal form rather than losing it.
    const auto name = EnumName(value);
    return name.empty() ? Json(std::to_string(static_cast<std::int32_t>(value))) : Json(std::string(name));
}

Json WriteValue(const std::optional<LineColorMap>& colors) {
    if (!colors) return nullptr;
    Json object = Json::object();
    for (const auto& [edge, color] : *colors) object[std::string(EnumName(edge))] = WriteValue(color);
    return object;
}

template <class R>
Json WriteValue(const std::optional<R>& record);
template <class R>
Json WriteValue(const std::vector<std::optional<R>>& list);

template <class R>
Json WriteFields(const R& record) {
    Json object = Json::object();
    field_table::ForEachField<R>(
        [&](const auto& field) { object[std::string(field.name)] = WriteValue(record.*field.member); });
    return object;
}

template <class R>
Json WriteValue(const std::optional<R>& record) {
    return record ? WriteFields(*record) : Json(nullptr);
}

template <class R>
Json WriteValue(const std::vector<std::optional<R>>& list) {
    Json array = Json::array();
    for (const auto& entry : list) array.push_back(WriteValue(entry));
    return array;
}

std::string Dump(const Json& tree) {
    // A file name from outside could hold broken UTF-8; replace it instead of throwing.
    return tree.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string JsonWriter::WriteCells(const CellList& cells) { return Dump(WriteValue(cells)); }

std::string JsonWriter::WriteLevel(const LevelInfo& level) { return Dump(WriteFields(level)); }
