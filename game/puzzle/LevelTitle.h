// LevelTitle: a level's title, "<pack>-<level>" ("1-1", "11-20"), read in this one place.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// Header only: the progress server (server/) checks the titles it stores by it and
// links nothing of the game.
struct LevelTitle {
    // The largest pack or level number a title may carry.
    static constexpr int MaxNumber = 999;

    int pack = 0;
    int level = 0;

    bool operator==(const LevelTitle&) const = default;

    // The catalogue's form: pack number, hyphen, level number, each 1 to MaxNumber
    // without a sign or a leading zero. None for anything else ("1-01", "x-1", "1-2-3").
    static std::optional<LevelTitle> Parse(std::string_view title) {
        const std::size_t hyphen = title.find('-');
        if (hyphen == std::string_view::npos) return std::nullopt;
        const std::optional<int> pack = Number(title.substr(0, hyphen));
        const std::optional<int> level = Number(title.substr(hyphen + 1));
        if (!pack || !level) return std::nullopt;
        return LevelTitle{*pack, *level};
    }

    // The level's number as its button and the game's heading show it: the text after
    // the first hyphen, or the whole title when it has none (a level of the dev folder).
    static std::string ShownNumber(std::string_view title) {
        const std::size_t hyphen = title.find('-');
        return std::string(hyphen == std::string_view::npos ? title : title.substr(hyphen + 1));
    }

private:
    static std::optional<int> Number(std::string_view digits) {
        if (digits.empty() || digits.size() > 3 || digits[0] == '0') return std::nullopt;
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        int value = 0;
        for (const char c : digits) value = value * 10 + (c - '0');
        return value;
    }
};
