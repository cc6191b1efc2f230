// JsonTreeValue: a node of a parsed nlohmann tree, seen the way the record readers see a value of the stream reader.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "game/records/JsonValueKind.h"

// The readers of records are written once against the operations below and run on both
// this and JsonStreamValue: on a tree that was already parsed (what a caller hands in, and
// the careful second reading of a text the stream reader gave up on) and straight on the
// text. A tree holds each key of an object once, so RepeatedKey never happens here.
template <class Json>
class JsonTreeValue {
public:
    explicit JsonTreeValue(const Json& node) : node_(node) {}

    // Strings and keys end where the tree's strings end.
    static constexpr bool PaddedTexts = false;

    JsonValueKind Kind() const {
        switch (node_.type()) {
        case Json::value_t::null: return JsonValueKind::Null;
        case Json::value_t::object: return JsonValueKind::Object;
        case Json::value_t::array: return JsonValueKind::Array;
        case Json::value_t::string: return JsonValueKind::String;
        case Json::value_t::boolean: return JsonValueKind::Boolean;
        case Json::value_t::number_unsigned: return JsonIntegerKind(node_.template get<std::uint64_t>());
        case Json::value_t::number_integer: return JsonIntegerKind(node_.template get<std::int64_t>());
        default: return JsonValueKind::Float; // number_float; binary and discarded never come out of the reader
        }
    }

    // Only for Int32.
    std::int64_t Integer() const {
        return node_.is_number_unsigned() ? static_cast<std::int64_t>(node_.template get<std::uint64_t>())
                                          : node_.template get<std::int64_t>();
    }
    bool Boolean() const { return node_.template get<bool>(); }
    std::string_view String() const { return node_.template get_ref<const typename Json::string_t&>(); }
    // A number as the tree writes it ("3.0", "100.0", "5000000000").
    std::string NumberText() const { return node_.dump(); }

    // The typed reads of JsonStreamValue: true, with the value in out, when it is of the kind.
    bool TryObject() const { return Kind() == JsonValueKind::Object; }
    bool TryBoolean(bool& out) const {
        return Take(JsonValueKind::Boolean, out, [&] { return Boolean(); });
    }
    bool TryInt32(std::int32_t& out) const {
        return Take(JsonValueKind::Int32, out, [&] { return static_cast<std::int32_t>(Integer()); });
    }
    bool TryString(std::string_view& out) const {
        return Take(JsonValueKind::String, out, [&] { return String(); });
    }
    // An integer of any width that 64 signed bits hold (Int32, or Int64 below 2^63).
    bool TryInt64(std::int64_t& out) const {
        if (node_.is_number_unsigned()) {
            const auto value = node_.template get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(value);
            return true;
        }
        if (!node_.is_number_integer()) return false;
        out = node_.template get<std::int64_t>();
        return true;
    }

    // visit(std::string_view key, JsonTreeValue& value) for each member, in the tree's order.
    template <class Visit>
    void Fields(Visit&& visit) {
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            JsonTreeValue value(it.value());
            visit(std::string_view(it.key()), value);
        }
    }

    // visit(JsonTreeValue& element) for each element.
    template <class Visit>
    void Elements(Visit&& visit) {
        for (const auto& element : node_) {
            JsonTreeValue value(element);
            visit(value);
        }
    }

    // visit(JsonValueKind) for each element until it returns false; reads nothing.
    template <class Visit>
    void PeekElementKinds(Visit&& visit) const {
        for (const auto& element : node_) {
            if (!visit(JsonTreeValue(element).Kind())) return;
        }
    }

    // The member named key, for readers that take the members in an order of their own.
    std::optional<JsonTreeValue> Find(std::string_view key) const {
        const auto found = node_.find(std::string(key));
        if (found == node_.end()) return std::nullopt;
        return JsonTreeValue(*found);
    }

    void LogError(const std::string& line) const { engine::Log::Error(line); }
    static void RepeatedKey() {}

private:
    template <class T, class Get>
    bool Take(JsonValueKind kind, T& out, Get get) const {
        if (Kind() != kind) return false;
        out = get();
        return true;
    }

    const Json& node_;
};

// Parses a text that came from outside (a server's answer) into out. Why it is no JSON,
// or nothing: where the reader stopped, never the text around it, as the reader's own
// message would quote it.
template <class Json>
std::optional<std::string> ParseJsonTree(std::string_view text, Json& out) {
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const typename Json::parse_error& error) {
        return "not valid JSON (at byte " + std::to_string(error.byte) + ")";
    } catch (const typename Json::exception&) {
        // JSON, but holding what no double can ("1e400").
        return "not readable JSON (a number out of range)";
    }
    return std::nullopt;
}
