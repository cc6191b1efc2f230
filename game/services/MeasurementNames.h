// MeasurementNames: turns the game's categories and texts into names and values the Measurement Protocol accepts.
#pragma once

#include <string>
#include <string_view>

// Event and parameter names: letters, digits and underscores, starting with a letter,
// at most 40 characters, and none of the names or prefixes the collector keeps for
// itself. Parameter values: at most 100 characters (cut on a whole UTF-8 character).
class MeasurementNames {
public:
    MeasurementNames() = delete;
    static constexpr std::size_t MaxNameLength = 40;
    static constexpr std::size_t MaxValueLength = 100;

    static std::string EventName(std::string_view category);
    static std::string ParameterName(std::string_view name);
    static std::string ParameterValue(std::string_view value);
    // Whether the collector would take `name` as an event name as it is.
    static bool IsValidEventName(std::string_view name);
};
