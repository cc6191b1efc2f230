// MeasurementNames: the collector's reserved names, kept in one list here.
#include "game/services/MeasurementNames.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/base/AsciiText.h"

namespace {

// Turns free text into names and values within the collector's limits by rewriting, never by
// rejecting. Names have foreign characters replaced, get "g_" in front where they would start
// wrongly or collide with a reserved name, and are then cut to length. Values are only shortened.
// IsValidEventName applies the same rules as a plain test, and what EventName returns passes it.
constexpr std::array<std::string_view, 22> ReservedEventNames{"ad_activeview",
                                                              "ad_click",
                                                              "ad_exposure",
                                                              "ad_impression",
                                                              "ad_query",
                                                              "adunit_exposure",
                                                              "app_clear_data",
                                                              "app_install",
                                                              "app_update",
                                                              "app_remove",
                                                              "error",
                                                              "first_open",
                                                              "first_visit",
                                                              "in_app_purchase",
                                                              "notification_dismiss",
                                                              "notification_foreground",
                                                              "notification_open",
                                                              "notification_receive",
                                                              "os_update",
                                                              "screen_view",
                                                              "session_start",
                                                              "user_engagement"};
constexpr std::array<std::string_view, 5> ReservedPrefixes{"_", "firebase_", "ga_", "google_", "gtag."};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Compares in lower case, so "Google_x" counts as reserved just like "google_x".
bool HasReservedPrefix(std::string_view name) {
    const std::string lower = engine::AsciiLower(name);
    return std::any_of(ReservedPrefixes.begin(), ReservedPrefixes.end(),
                       [&](std::string_view prefix) { return lower.rfind(prefix, 0) == 0; });
}

// Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. "Level-1" gives
// "Level_1", "1st" gives "g_1st" and an empty text gives "g_". Only event names are checked
// against the reserved list: "error" becomes "g_error" as an event but stays as it is as a
// parameter.
std::string ValidName(std::string_view text, bool event) {
    std::string name;
    for (char c : text) name += IsNameChar(c) ? c : '_';
    if (name.empty() || !IsAsciiLetter(name.front()) || HasReservedPrefix(name)) name = "g_" + name;
    const std::string lowerName = engine::AsciiLower(name);
    if (event &&
        std::find(ReservedEventNames.begin(), ReservedEventNames.end(), lowerName) != ReservedEventNames.end()) {
        name = "g_" + name;
    }
    // The cut comes last because "g_" adds two characters: 39 would become 41 and are cut to 40.
    // It takes from the end, so the start made valid above is kept.
    if (name.size() > MeasurementNames::MaxNameLength) name.resize(MeasurementNames::MaxNameLength);
    return name;
}

} // namespace

std::string MeasurementNames::EventName(std::string_view category) { return ValidName(category, true); }

std::string MeasurementNames::ParameterName(std::string_view name) { return ValidName(name, false); }

// The limit is counted in bytes. If a two-byte character occupies bytes 99 and 100, the cut at 100
// would fall inside it, so end steps back to 99 and the whole character is left out.
std::string MeasurementNames::ParameterValue(std::string_view value) {
    if (value.size() <= MaxValueLength) return std::string(value);
    std::size_t end = MaxValueLength;
    // Never split a character: step back over continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return std::string(value.substr(0, end));
}

bool MeasurementNames::IsValidEventName(std::string_view name) {
    return !name.empty() && name.size() <= MaxNameLength && IsAsciiLetter(name.front()) &&
           std::all_of(name.begin(), name.end(), IsNameChar) && !HasReservedPrefix(name) &&
           std::find(ReservedEventNames.begin(), ReservedEventNames.end(), engine::AsciiLower(name)) ==
               ReservedEventNames.end();
}
