// JsonParser: the mapping rules from JSON to tiles, cells and levels, run straight on the text or on a tree.
#include "game/puzzle/JsonParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/puzzle/JsonText.h"
#include "game/puzzle/RecordFields.h"
#include "game/records/FieldTableReader.h"
#include "game/records/JsonLimits.h"
#include "game/records/JsonStreamReader.h"
#include "game/records/JsonTreeValue.h"
#include "game/records/JsonValueKind.h"
#include "game/records/RecordPath.h"
#include "game/records/ShortText.h"

namespace {

using Json = JsonParser::Json;
using Tree = JsonTreeValue<Json>;
using Kind = JsonValueKind;
using Path = RecordPath;

// How a value is treated, whatever field it is read into:
//   Scalar: number, string or boolean, and PlainArray: only 32-bit integers or only
//   strings - both are stored as they are, so the field must be of their kind;
//   RecordArray: holds an object or a null, mixes kinds, or is empty - becomes a list
//   (or, where a record belongs, a record with defaults);
//   OddArray: any other array (only booleans, floats, wide integers or arrays) - logged
//   and read as null.
enum class Shape { Null, Object, Scalar, PlainArray, RecordArray, OddArray };

struct ShapeOfValue {
    Shape shape;
    Kind first = Kind::Null; // of an array's elements, for the log line
};

// The readers below run on both kinds of value (JsonTreeValue, JsonStreamValue), so
// they take each value once and in order: an array's shape comes from a look at the
// kinds of its elements, which reads none of them.
template <class Value>
ShapeOfValue ShapeOf(Value& value) {
    switch (value.Kind()) {
    case Kind::Null: return {Shape::Null};
    case Kind::Object: return {Shape::Object};
    case Kind::Array: break;
    default: return {Shape::Scalar};
    }
    std::optional<Kind> first;
    bool records = false;
    value.PeekElementKinds([&](Kind kind) {
        if (!first) first = kind;
        records = kind == Kind::Null || kind == Kind::Object || kind != *first;
        return !records;
    });
    if (!first || records) return {Shape::RecordArray};
    return {*first == Kind::Int32 || *first == Kind::String ? Shape::PlainArray : Shape::OddArray, *first};
}

template <class Value>
void LogUnknown(Value& oddArray, const ShapeOfValue& shape, const Path& path) {
    std::string line = "Unknown JSON field type array of ";
    line.append(JsonValueKindName(shape.first));
    if (const auto where = path.Render(); !where.empty()) line += " at " + where;
    oddArray.LogError(std::move(line));
}

// A value as it appears in an error message: scalars as written, containers by kind.
template <class Value>
std::string Describe(Value& value) {
    switch (value.Kind()) {
    case Kind::Null: return "null";
    case Kind::String: return JsonText::Quote(value.String());
    case Kind::Boolean: return value.Boolean() ? "true" : "false";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
    default: return value.NumberText();
    }
}

[[noreturn]] void Fail(const Path& path, std::string problem) {
    throw JsonMappingError(path.Render(), std::move(problem));
}

template <class Value>
[[noreturn]] void NotA(const Path& path, Value& value, std::string_view what) {
    Fail(path, Describe(value) + " is not " + std::string(what));
}

template <class T>
struct IsList : std::false_type {};
template <class R>
struct IsList<std::vector<std::optional<R>>> : std::true_type {};

template <class T>
std::string TargetName() {
    if constexpr (IsList<T>::value) {
        return "a list of " + std::string(FieldTable<typename T::value_type::value_type>::kind) + "s";
    } else {
        return "a " + std::string(FieldTable<T>::kind);
    }
}

// Enumeration names are looked up a thousand times in a level, so each sits in a slot
// made of its length and first and last letter, with its letters beside it, and a text
// is compared whole only with the name in its slot. The names come from EnumName; what
// names no value (a decimal string, a wrong name) goes to ParseEnum, which decides what
// is accepted.
template <class E>
class EnumNames {
public:
    EnumNames() {
        for (std::int32_t value = 0; !EnumName(static_cast<E>(value)).empty(); ++value) {
            const std::string_view name = EnumName(static_cast<E>(value));
            Entry& entry = slots_[Slot(name)];
            const bool fits = name.size() <= sizeof entry.letters;
            entry.state = entry.state == kEmpty && fits ? kOne : kShared;
            if (!fits) continue;
            entry.value = static_cast<E>(value);
            entry.size = static_cast<std::uint8_t>(name.size());
            std::copy(name.begin(), name.end(), entry.letters);
        }
    }

    // Found or not as a bool with the value beside it: an optional enumeration coming
    // back through memory stalled every call.
    // Padded: the text lies in a buffer that goes on for 16 bytes from its start.
    template <bool Padded>
    bool Parse(std::string_view text, E& out) const {
        if (!text.empty()) {
            const Entry& entry = slots_[Slot(text)];
            const bool same = Padded ? ShortText::EqualPadded(text, entry.letters, entry.size)
                                     : ShortText::Equal(std::string_view(entry.letters, entry.size), text);
            if (entry.state == kOne && same) {
                out = entry.value;
                return true;
            }
        }
        const auto parsed = ParseEnum<E>(text);
        if (parsed) out = *parsed;
        return parsed.has_value();
    }

private:
    static constexpr std::uint8_t kEmpty = 0;
    static constexpr std::uint8_t kOne = 1;
    static constexpr std::uint8_t kShared = 2; // two names in one slot: left to ParseEnum

    struct Entry {
        char letters[16] = {};
        std::uint8_t size = 0;
        std::uint8_t state = kEmpty;
        E value{};
    };

    static std::size_t Slot(std::string_view text) {
        const auto first = static_cast<unsigned char>(text.front());
        const auto last = static_cast<unsigned char>(text.back());
        return (text.size() * 7 + first * 3 + last) & 255;
    }

    std::array<Entry, 256> slots_{};
};

template <class E>
const EnumNames<E> kEnumNames{};

// The texts of a stream value lie in simdjson's padded buffers; those of a tree do not.
template <class Value, class E>
bool ParseName(std::string_view text, E& out) {
    return kEnumNames<E>.template Parse<Value::PaddedTexts>(text, out);
}

// ---- Readers, one per kind of field. A null value leaves the field as it is. ----
// Each first tries the kind its field holds (TryString and the like), which is what a
// level has nearly everywhere; only a value of another kind goes the long way, through
// Kind() and ShapeOf, to be accepted, logged or refused.

template <class Value>
void ReadValue(std::int32_t& out, Value& value, const Path& path);
template <class Value>
void ReadValue(bool& out, Value& value, const Path& path);
template <class Value>
void ReadValue(std::string& out, Value& value, const Path& path);
template <class Value>
void ReadValue(std::optional<LineColorMap>& out, Value& value, const Path& path);
template <class E, class Value>
requires std::is_enum_v<E>
void ReadValue(E& out, Value& value, const Path& path);
template <class R, class Value>
void ReadValue(std::optional<R>& out, Value& value, const Path& path);
template <class R, class Value>
void ReadValue(std::vector<std::optional<R>>& out, Value& value, const Path& path);

// Shared by the plain fields: true when the value holds their kind. Null and what is
// logged as unknown leave the field alone; anything else has no place in it.
template <class Value>
bool HoldsPlain(Value& value, Kind kind, const Path& path, std::string_view what) {
    if (value.Kind() == kind) return true;
    const ShapeOfValue shape = ShapeOf(value);
    if (shape.shape == Shape::OddArray) LogUnknown(value, shape, path);
    if (shape.shape == Shape::Null || shape.shape == Shape::OddArray) return false;
    NotA(path, value, what);
}

template <class Value>
void ReadValue(std::int32_t& out, Value& value, const Path& path) {
    if (value.TryInt32(out)) return;
    if (HoldsPlain(value, Kind::Int32, path, "a 32-bit integer")) out = static_cast<std::int32_t>(value.Integer());
}

template <class Value>
void ReadValue(bool& out, Value& value, const Path& path) {
    if (value.TryBoolean(out)) return;
    if (HoldsPlain(value, Kind::Boolean, path, "true or false")) out = value.Boolean();
}

template <class Value>
void ReadValue(std::string& out, Value& value, const Path& path) {
    if (std::string_view text; value.TryString(text)) {
        out = text;
        return;
    }
    if (HoldsPlain(value, Kind::String, path, "a string")) out = value.String();
}

template <class E, class Value>
requires std::is_enum_v<E>
void ReadValue(E& out, Value& value, const Path& path) {
    E parsed{};
    if (std::string_view text; value.TryString(text) && ParseName<Value>(text, parsed)) {
        out = parsed;
        return;
    }
    const Kind kind = value.Kind();
    if (kind == Kind::Null) return;
    if (kind != Kind::String || !ParseName<Value>(value.String(), parsed))
        NotA(path, value, "a " + std::string(EnumKind<E>()));
    out = parsed;
}

// A colour may also be a JSON integer, read through its decimal text like "4". One
// wider than 32 bits names no colour.
template <class Value>
bool ColorOf(Value& value, LineColorType& out) {
    if (std::string_view text; value.TryString(text)) return ParseName<Value>(text, out);
    switch (value.Kind()) {
    case Kind::String: return ParseName<Value>(value.String(), out);
    case Kind::Int32: return kEnumNames<LineColorType>.template Parse<false>(std::to_string(value.Integer()), out);
    default: return false;
    }
}

template <class Value>
void ReadValue(std::optional<LineColorMap>& out, Value& value, const Path& path) {
    if (!value.TryObject()) {
        if (value.Kind() == Kind::Null) return;
        NotA(path, value, "a colour map");
    }
    // Filled in place: on an error the whole reading is thrown away, this map with it.
    LineColorMap& colors = out.emplace();
    value.Fields([&](std::string_view key, auto& color) {
        LineDirectionType edge{};
        if (!ParseName<Value>(key, edge)) Fail(path, "key " + JsonText::Quote(key) + " is not a direction");
        LineColorType parsed{};
        if (!ColorOf(color, parsed)) NotA(path.Field(key), color, "a colour");
        // "Top" and "2" are different keys to JSON but the same edge to a tile.
        if (!colors.Add(edge, parsed)) {
            Fail(path, "key " + JsonText::Quote(key) + " repeats the edge " + std::string(EnumName(edge)));
        }
    });
}

// The level file format's rules for one value, for the walk of the field tables. The
// trees of level texts keep the order of their text, which is the order a stream reading
// meets faults in too.
struct LevelFormat {
    static constexpr field_table::MemberOrder kOrder = field_table::MemberOrder::Text;

    template <class Member, class Value>
    void Read(Member& member, Value& value, const Path& path) const {
        ReadValue(member, value, path);
    }
    [[noreturn]] void Refuse(const Path& path, std::string problem) const { Fail(path, std::move(problem)); }
};

// A record with its defaults, copied into place: a record made afresh is zeroed whole
// first, by a string instruction so slow to start that it took a tenth of the reading.
template <class R>
const R kFreshRecord{};

template <class R, class Value>
void ReadValue(std::optional<R>& out, Value& value, const Path& path) {
    if (value.TryObject()) {
        field_table::ReadFields(value, out.emplace(kFreshRecord<R>), path, LevelFormat{});
        return;
    }
    const ShapeOfValue shape = ShapeOf(value);
    switch (shape.shape) {
    case Shape::Null: return;
    case Shape::RecordArray:
        // A record given as an array keeps its defaults; what the array holds is dropped.
        out.emplace();
        return;
    case Shape::OddArray: LogUnknown(value, shape, path); return;
    default: NotA(path, value, TargetName<R>());
    }
}

template <class R, class Value>
void ReadValue(std::vector<std::optional<R>>& out, Value& value, const Path& path) {
    const ShapeOfValue shape = ShapeOf(value);
    switch (shape.shape) {
    case Shape::Null: return;
    case Shape::RecordArray: {
        out.clear();
        std::size_t index = 0;
        value.Elements([&](auto& element) { ReadValue(out.emplace_back(), element, path.Element(index++)); });
        return;
    }
    case Shape::OddArray: LogUnknown(value, shape, path); return;
    default: NotA(path, value, TargetName<std::vector<std::optional<R>>>());
    }
}

template <class T, class Value>
std::optional<T> MapValue(Value& value, const Path& path) {
    std::optional<T> out;
    if constexpr (IsList<T>::value) {
        // A list has no "absent" of its own; null and unknown kinds must stay nothing here.
        const ShapeOfValue shape = ShapeOf(value);
        if (shape.shape == Shape::OddArray) LogUnknown(value, shape, path);
        if (shape.shape == Shape::Null || shape.shape == Shape::OddArray) return out;
        ReadValue(out.emplace(), value, path);
    } else {
        ReadValue(out, value, path);
    }
    return out;
}

template <class T, class Value>
T MapDocument(Value& root) {
    auto result = MapValue<T>(root, Path{});
    if (!result) throw JsonMappingError({}, Describe(root) + " is not " + TargetName<T>());
    return std::move(*result);
}

// Far above what the shipped levels need (at most some 22 KB, 1 300 values, 6 deep and
// 8 keys to an object), far below what would hold up a frame.
constexpr JsonLimits kLevelLimits{.maxBytes = 256 * 1024, .maxDepth = 32, .maxValues = 20000, .maxKeysPerObject = 64};

std::string Of(std::string_view source) { return source.empty() ? std::string() : " of " + std::string(source); }

std::string_view ViewOf(std::string_view text) { return text; }
std::string_view ViewOf(const PaddedJsonText& text) { return text.View(); }

// The stream reader's outcome, or the tree's when the stream gave up or refused.
template <class T, class Text>
T ReadStraight(const Text& text, std::string_view source) {
    std::optional<T> result;
    try {
        const bool read =
            JsonStreamReader::Read(text, kLevelLimits, [&](auto& root) { result = MapDocument<T>(root); });
        if (read) return std::move(*result);
    } catch (const JsonMappingError&) {
        // Whether the text has a worse fault further on (a broken tail, a limit passed, a
        // repeated key whose last value is fine) is for the tree to say.
    }
    return JsonParser::ParseJsonWithTree<T>(ViewOf(text), source);
}

} // namespace

template <class T>
T JsonParser::ParseJson(std::string_view text, std::string_view source) {
    return ReadStraight<T>(text, source);
}

template <class T>
T JsonParser::ParseJson(const PaddedJsonText& text, std::string_view source) {
    return ReadStraight<T>(text, source);
}

template <class T>
T JsonParser::ParseJsonWithTree(std::string_view text, std::string_view source) {
    if (auto refusal = kLevelLimits.Refusal(text)) {
        engine::Log::Error("JSON text" + Of(source) + " refused unread: " + *refusal);
        throw JsonTooLargeError(std::move(*refusal), std::string(source));
    }
    Json tree;
    try {
        tree = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // Mostly parse_error, but a number too large for a double ("1e400") is out_of_range.
        const std::string message = JsonText::Printable(error.what());
        engine::Log::Error("JSON text" + Of(source) + " could not be read: " + message);
        throw JsonSyntaxError(message, std::string(source));
    }
    try {
        Tree root(tree);
        return MapDocument<T>(root);
    } catch (const JsonMappingError& error) {
        if (source.empty()) throw;
        throw JsonMappingError(error.Path(), error.Problem(), std::string(source));
    }
}

template <class T>
std::optional<T> JsonParser::ParseObject(const Json& node) {
    Tree value(node);
    return MapValue<T>(value, Path{});
}

template <class T>
std::map<std::string, std::optional<T>> JsonParser::ParseObjectToDictionary(const Json& node) {
    Tree object(node);
    if (!node.is_object()) throw JsonMappingError({}, Describe(object) + " is not an object");
    std::map<std::string, std::optional<T>> result;
    const Path root;
    object.Fields(
        [&](std::string_view key, Tree& value) { result[std::string(key)] = MapValue<T>(value, root.Field(key)); });
    return result;
}

#define TILIORA_JSON_TARGET(T)                                                       \
    template T JsonParser::ParseJson<T>(std::string_view, std::string_view);         \
    template T JsonParser::ParseJson<T>(const PaddedJsonText&, std::string_view);    \
    template T JsonParser::ParseJsonWithTree<T>(std::string_view, std::string_view); \
    template std::optional<T> JsonParser::ParseObject<T>(const Json&);               \
    template std::map<std::string, std::optional<T>> JsonParser::ParseObjectToDictionary<T>(const Json&);

TILIORA_JSON_TARGET(LevelInfo)
TILIORA_JSON_TARGET(CellList)
TILIORA_JSON_TARGET(CellInfo)
TILIORA_JSON_TARGET(HexInfo)
#undef TILIORA_JSON_TARGET
