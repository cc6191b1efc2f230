// ServerConfigJson: reads the configuration document over the defaults, and writes it back out.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/config/ServerConfigDO.h"

// The document cannot be used. The message names the member ("Common.LevelTime[2].value")
// and what was expected, never the value that was there: the text came from a server.
class ServerConfigFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ServerConfigJson {
public:
    ServerConfigJson() = delete;

    // Each record starts from its defaults and takes the members the document holds,
    // matched by exact name; members it does not know are ignored, and a member that is
    // there replaces the default whole (arrays are not merged).
    //
    // Empty text (or only blanks) and the literal null give none: the caller falls back
    // on the defaults. A document the game could not run on is refused whole with
    // ServerConfigFormatError: text that is no JSON (or holds a number no double can
    // hold, or is far larger or deeper than a configuration), a root that is no object, a member of
    // the wrong JSON type (null included, except for a string), an integer outside 32
    // bits, EnergyPrices or UnlimitedEnergyTime under 3 elements, DailyRewardAmount under
    // 5, a negative value in a level or pack table, or an OneEnergyTime below 1 (the
    // energy refill divides by it).
    //
    // The text is read straight into the records by simdjson's on-demand parser; only a
    // text it cannot settle that way (a fault, a limit, a key given twice) is read again
    // as a tree, so the outcome and every message are always those of ReadWithTree.
    static std::optional<server_config::ServerConfigDO> Read(std::string_view text);

    // The same outcome through a parsed tree, every time.
    static std::optional<server_config::ServerConfigDO> ReadWithTree(std::string_view text);

    // Every member in record order; compact unless indent >= 0.
    static std::string Write(const server_config::ServerConfigDO& config, int indent = -1);
};
