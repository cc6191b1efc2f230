// HexEnums: names and numbers of the tile enumerations.
#include "game/puzzle/HexEnums.h"

#include <array>
#include <charconv>

namespace {

// Every enumeration runs from 0 without gaps, so a value is its index here.
constexpr std::array<std::string_view, 8> kDirectionNames{"NoDirection", "TopLeft", "Top",         "TopRight",
                                                          "BottomLeft",  "Bottom",  "BottomRight", "BaseSum"};
// The order must follow the numbers of LineColorType: a name put in the middle would shift the
// meaning of those behind it.
constexpr std::array<std::string_view, 9> kColorNames{"NoColor", "Red",    "Green", "Yellow",     "Blue",
                                                      "Orange",  "Purpur", "Black", "Transparent"};
constexpr std::array<std::string_view, 3> kRotationNames{"NoRotate", "RotateNoMove", "RotateAndMove"};

// Declared without a body, so using an enumeration that has no name list below fails to compile.
template <class E>
struct Names;
template <>
struct Names<LineDirectionType> {
    static constexpr const auto& list = kDirectionNames;
    static constexpr std::string_view kind = "direction";
};
template <>
struct Names<LineColorType> {
    static constexpr const auto& list = kColorNames;
    static constexpr std::string_view kind = "colour";
};
template <>
struct Names<RotationType> {
    static constexpr const auto& list = kRotationNames;
    static constexpr std::string_view kind = "rotation type";
};

template <class E>
std::string_view NameOf(E value) {
    const auto index = static_cast<std::int64_t>(value);
    const auto& names = Names<E>::list;
    // The empty result also marks the end of an enumeration for callers that count up from 0 until
    // a name is missing.
    if (index < 0 || index >= static_cast<std::int64_t>(names.size())) return {};
    return names[static_cast<std::size_t>(index)];
}

} // namespace

LineDirectionType Opposite(LineDirectionType direction) {
    // Without this test BaseSum would give 0 and NoDirection would give 7. For an edge the
    // subtraction holds: Top (2) gives 7 - 2 = 5, Bottom.
    if (!IsEdge(direction)) return LineDirectionType::NoDirection;
    return static_cast<LineDirectionType>(static_cast<std::int32_t>(LineDirectionType::BaseSum) -
                                          static_cast<std::int32_t>(direction));
}

std::string_view EnumName(LineDirectionType value) { return NameOf(value); }
std::string_view EnumName(LineColorType value) { return NameOf(value); }
std::string_view EnumName(RotationType value) { return NameOf(value); }

// Tries the exact names first, case included, and only then a number, which must lie inside the
// name list. For directions "Top" and "2" both give Top, while "top" and "8" give nothing.
template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    const auto& names = Names<E>::list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<E>(i);
    }
    // A decimal number: digits with an optional minus sign, nothing around them.
    if (text.empty()) return std::nullopt;
    std::int64_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Both tests are needed: "2x" parses without an error but stops before the end, and a number
    // too long for 64 bits reports an error.
    if (error != std::errc{} || stop != end) return std::nullopt;
    if (number < 0 || number >= static_cast<std::int64_t>(names.size())) return std::nullopt;
    return static_cast<E>(number);
}

template <class E>
std::string_view EnumKind() {
    return Names<E>::kind;
}

// The template bodies are visible only here, so each enumeration used elsewhere needs its own
// instantiation of ParseEnum and EnumKind in this list.
template std::optional<LineDirectionType> ParseEnum<LineDirectionType>(std::string_view);
template std::optional<LineColorType> ParseEnum<LineColorType>(std::string_view);
template std::optional<RotationType> ParseEnum<RotationType>(std::string_view);
template std::string_view EnumKind<LineDirectionType>();
template std::string_view EnumKind<LineColorType>();
template std::string_view EnumKind<RotationType>();
