// JsonParser: the mapping rules from a JSON tree to tiles, cells and levels.
#include "game/puzzle/JsonParser.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/puzzle/JsonText.h"
#include "game/puzzle/RecordFields.h"
#include "game/records/JsonLimits.h"
#include "game/records/RecordPath.h"

namespace {

using Json = JsonParser::Json;

using Path = RecordPath;

// The kinds of node the mapper tells apart. A JSON integer is Int32 when it fits 32 bits.
enum class Kind { Null, Object, Int32, Int64, Float, String, Boolean, Array };

Kind KindOf(const Json& node) {
    switch (node.type()) {
    case Json::value_t::null: return Kind::Null;
    case Json::value_t::object: return Kind::Object;
    case Json::value_t::array: return Kind::Array;
    case Json::value_t::string: return Kind::String;
    case Json::value_t::boolean: return Kind::Boolean;
    case Json::value_t::number_unsigned:
        return node.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? Kind::Int32
                   : Kind::Int64;
    case Json::value_t::number_integer: {
        const auto value = node.get<std::int64_t>();
        return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()
                   ? Kind::Int32
                   : Kind::Int64;
    }
    default: return Kind::Float;  // number_float; binary and discarded never come out of the reader
    }
}

std::string_view KindName(Kind kind) {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Object: return "object";
    case Kind::Int32: return "integer";
    case Kind::Int64: return "64-bit integer";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    case Kind::Boolean: return "boolean";
    case Kind::Array: return "array";
    }
    return "?";
}

// How a node is treated, whatever field it is read into:
//   Scalar: number, string or boolean, and PlainArray: only 32-bit integers or only
//   strings - both are stored as they are, so the field must be of their kind;
//   RecordArray: holds an object or a null, mixes kinds, or is empty - becomes a list
//   (or, where a record belongs, a record with defaults);
//   OddArray: any other array (only booleans, floats, wide integers or arrays) - logged
//   and read as null.
enum class Shape { Null, Object, Scalar, PlainArray, RecordArray, OddArray };

Shape ShapeOf(const Json& node) {
    if (node.is_null()) return Shape::Null;
    if (node.is_object()) return Shape::Object;
    if (!node.is_array()) return Shape::Scalar;
    if (node.empty()) return Shape::RecordArray;
    const Kind first = KindOf(node.front());
    for (const auto& element : node) {
        const Kind kind = KindOf(element);
        if (kind == Kind::Null || kind == Kind::Object || kind != first) return Shape::RecordArray;
    }
    return first == Kind::Int32 || first == Kind::String ? Shape::PlainArray : Shape::OddArray;
}

void LogUnknown(const Json& oddArray, const Path& path) {
    std::string line = "Unknown JSON field type array of ";
    line.append(KindName(KindOf(oddArray.front())));
    if (const auto where = path.Render(); !where.empty()) line += " at " + where;
    engine::Log::Error(line);
}

// A node as it appears in an error message: scalars as written, containers by kind.
std::string Describe(const Json& node) {
    switch (node.type()) {
    case Json::value_t::string: return JsonText::Quote(node.get_ref<const std::string&>());
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    default: return node.dump();
    }
}

[[noreturn]] void Fail(const Path& path, std::string problem) {
    throw JsonMappingError(path.Render(), std::move(problem));
}

[[noreturn]] void NotA(const Path& path, const Json& node, std::string_view what) {
    Fail(path, Describe(node) + " is not " + std::string(what));
}

template <class T> struct IsList : std::false_type {};
template <class R> struct IsList<std::vector<std::optional<R>>> : std::true_type {};

template <class T>
std::string TargetName() {
    if constexpr (IsList<T>::value) {
        return "a list of " + std::string(FieldTable<typename T::value_type::value_type>::kind) + "s";
    } else {
        return "a " + std::string(FieldTable<T>::kind);
    }
}

// ---- Readers, one per kind of field. A null node leaves the field as it is. ----

void ReadValue(std::int32_t& out, const Json& node, const Path& path);
void ReadValue(bool& out, const Json& node, const Path& path);
void ReadValue(std::string& out, const Json& node, const Path& path);
void ReadValue(std::optional<LineColorMap>& out, const Json& node, const Path& path);
template <class E>
    requires std::is_enum_v<E>
void ReadValue(E& out, const Json& node, const Path& path);
template <class R>
void ReadValue(std::optional<R>& out, const Json& node, const Path& path);
template <class R>
void ReadValue(std::vector<std::optional<R>>& out, const Json& node, const Path& path);

// Shared by the plain fields: what is not stored as it is has no place in them.
bool SkipsPlainField(const Json& node, const Path& path) {
    const Shape shape = ShapeOf(node);
    if (shape == Shape::OddArray) LogUnknown(node, path);
    return shape == Shape::Null || shape == Shape::OddArray;
}

void ReadValue(std::int32_t& out, const Json& node, const Path& path) {
    if (SkipsPlainField(node, path)) return;
    if (KindOf(node) != Kind::Int32) NotA(path, node, "a 32-bit integer");
    out = node.is_number_unsigned() ? static_cast<std::int32_t>(node.get<std::uint64_t>())
                                    : static_cast<std::int32_t>(node.get<std::int64_t>());
}

void ReadValue(bool& out, const Json& node, const Path& path) {
    if (SkipsPlainField(node, path)) return;
    if (!node.is_boolean()) NotA(path, node, "true or false");
    out = node.get<bool>();
}

void ReadValue(std::string& out, const Json& node, const Path& path) {
    if (SkipsPlainField(node, path)) return;
    if (!node.is_string()) NotA(path, node, "a string");
    out = node.get_ref<const std::string&>();
}

template <class E>
    requires std::is_enum_v<E>
void ReadValue(E& out, const Json& node, const Path& path) {
    if (node.is_null()) return;
    const auto* text = node.get_ptr<const std::string*>();
    const auto value = text ? ParseEnum<E>(*text) : std::nullopt;
    if (!value) NotA(path, node, "a " + std::string(EnumKind<E>()));
    out = *value;
}

// A colour may also be a JSON integer, read through its decimal text like "4".
std::optional<LineColorType> ColorOf(const Json& value) {
    if (const auto* text = value.get_ptr<const std::string*>()) return ParseEnum<LineColorType>(*text);
    if (value.is_number_unsigned()) return ParseEnum<LineColorType>(std::to_string(value.get<std::uint64_t>()));
    if (value.is_number_integer()) return ParseEnum<LineColorType>(std::to_string(value.get<std::int64_t>()));
    return std::nullopt;
}

void ReadValue(std::optional<LineColorMap>& out, const Json& node, const Path& path) {
    if (node.is_null()) return;
    if (!node.is_object()) NotA(path, node, "a colour map");
    LineColorMap colors;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const auto edge = ParseEnum<LineDirectionType>(key);
        if (!edge) Fail(path, "key " + JsonText::Quote(key) + " is not a direction");
        const auto color = ColorOf(it.value());
        if (!color) NotA(path.Field(key), it.value(), "a colour");
        // "Top" and "2" are different keys to JSON but the same edge to a tile.
        if (!colors.Add(*edge, *color)) {
            Fail(path, "key " + JsonText::Quote(key) + " repeats the edge " + std::string(EnumName(*edge)));
        }
    }
    out = colors;
}

template <class R>
void ReadFields(R& record, const Json& object, const Path& path) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        field_table::VisitField<R>(it.key(), [&](const auto& field) {
            const Path where = path.Field(field.name);
            auto& member = record.*field.member;
            ReadValue(member, it.value(), where);
            if (auto refusal = field_table::Refusal(field, member)) Fail(where, std::move(*refusal));
        });
    }
}

template <class R>
void ReadValue(std::optional<R>& out, const Json& node, const Path& path) {
    switch (ShapeOf(node)) {
    case Shape::Null: return;
    case Shape::Object:
        out.emplace();
        ReadFields(*out, node, path);
        return;
    case Shape::RecordArray:
        // A record given as an array keeps its defaults; what the array holds is dropped.
        out.emplace();
        return;
    case Shape::OddArray: LogUnknown(node, path); return;
    default: NotA(path, node, TargetName<R>());
    }
}

template <class R>
void ReadValue(std::vector<std::optional<R>>& out, const Json& node, const Path& path) {
    switch (ShapeOf(node)) {
    case Shape::Null: return;
    case Shape::RecordArray: {
        out.clear();
        out.reserve(node.size());
        std::size_t index = 0;
        for (const auto& element : node) ReadValue(out.emplace_back(), element, path.Element(index++));
        return;
    }
    case Shape::OddArray: LogUnknown(node, path); return;
    default: NotA(path, node, TargetName<std::vector<std::optional<R>>>());
    }
}

template <class T>
std::optional<T> MapNode(const Json& node, const Path& path) {
    std::optional<T> out;
    if constexpr (IsList<T>::value) {
        // A list has no "absent" of its own; null and unknown kinds must stay nothing here.
        const Shape shape = ShapeOf(node);
        if (shape == Shape::OddArray) LogUnknown(node, path);
        if (shape == Shape::Null || shape == Shape::OddArray) return out;
        ReadValue(out.emplace(), node, path);
    } else {
        ReadValue(out, node, path);
    }
    return out;
}

// Far above what the shipped levels need (at most some 22 KB, 1 300 values, 6 deep and
// 8 keys to an object), far below what would hold up a frame.
constexpr JsonLimits kLevelLimits{
    .maxBytes = 256 * 1024, .maxDepth = 32, .maxValues = 20000, .maxKeysPerObject = 64};

} // namespace

template <class T>
T JsonParser::ParseJson(std::string_view text, std::string_view source) {
    if (auto refusal = kLevelLimits.Refusal(text)) {
        engine::Log::Error("JSON text" + (source.empty() ? std::string() : " of " + std::string(source)) +
                           " refused unread: " + *refusal);
        throw JsonTooLargeError(std::move(*refusal), std::string(source));
    }
    Json tree;
    try {
        tree = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // Mostly parse_error, but a number too large for a double ("1e400") is out_of_range.
        const std::string message = JsonText::Printable(error.what());
        engine::Log::Error("JSON text" + (source.empty() ? std::string() : " of " + std::string(source)) +
                           " could not be read: " + message);
        throw JsonSyntaxError(message, std::string(source));
    }
    try {
        auto result = MapNode<T>(tree, Path{});
        if (!result) throw JsonMappingError({}, Describe(tree) + " is not " + TargetName<T>());
        return std::move(*result);
    } catch (const JsonMappingError& error) {
        if (source.empty()) throw;
        throw JsonMappingError(error.Path(), error.Problem(), std::string(source));
    }
}

template <class T>
std::optional<T> JsonParser::ParseObject(const Json& node) {
    return MapNode<T>(node, Path{});
}

template <class T>
std::map<std::string, std::optional<T>> JsonParser::ParseObjectToDictionary(const Json& node) {
    if (!node.is_object()) throw JsonMappingError({}, Describe(node) + " is not an object");
    std::map<std::string, std::optional<T>> result;
    const Path root;
    for (auto it = node.begin(); it != node.end(); ++it) {
        result[it.key()] = MapNode<T>(it.value(), root.Field(it.key()));
    }
    return result;
}

#define TILIORA_JSON_TARGET(T)                                                                  \
    template T JsonParser::ParseJson<T>(std::string_view, std::string_view);                    \
    template std::optional<T> JsonParser::ParseObject<T>(const Json&);                           \
    template std::map<std::string, std::optional<T>> JsonParser::ParseObjectToDictionary<T>(const Json&);

TILIORA_JSON_TARGET(LevelInfo)
TILIORA_JSON_TARGET(CellList)
TILIORA_JSON_TARGET(CellInfo)
TILIORA_JSON_TARGET(HexInfo)
#undef TILIORA_JSON_TARGET
