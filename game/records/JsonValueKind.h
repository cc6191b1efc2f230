// JsonValueKind: the kinds of JSON value the record readers tell apart, whichever reader parsed the text.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

// A JSON integer is Int32 when it fits 32 bits and Int64 when it needs more (up to what
// 64 bits hold, signed or not); any other number is Float.
enum class JsonValueKind { Null, Object, Int32, Int64, Float, String, Boolean, Array };

// How a kind is named in messages and in the "Unknown JSON field type" line.
constexpr std::string_view JsonValueKindName(JsonValueKind kind) {
    switch (kind) {
    case JsonValueKind::Null: return "null";
    case JsonValueKind::Object: return "object";
    case JsonValueKind::Int32: return "integer";
    case JsonValueKind::Int64: return "64-bit integer";
    case JsonValueKind::Float: return "float";
    case JsonValueKind::String: return "string";
    case JsonValueKind::Boolean: return "boolean";
    case JsonValueKind::Array: return "array";
    }
    return "?";
}

constexpr JsonValueKind JsonIntegerKind(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()
               ? JsonValueKind::Int32
               : JsonValueKind::Int64;
}

constexpr JsonValueKind JsonIntegerKind(std::uint64_t value) {
    return value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ? JsonValueKind::Int32
                                                                                         : JsonValueKind::Int64;
}
