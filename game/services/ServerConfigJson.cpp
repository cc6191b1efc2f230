// ServerConfigJson: one field table per record, shared by the reader and the writer.
#include "game/services/ServerConfigJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

using namespace server_config;

namespace {

using Json = nlohmann::json;
// Written in record order, so the text reads like the tables of the records.
using OrderedJson = nlohmann::ordered_json;

// Ties one JSON key to one member of a record. Member stays part of the type, so Reader::Read and
// ToJson can choose the handling for each field at compile time.
template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
};
// Lets the tables write Field{"id", &IDValueItemDO::id}: both template arguments come from the
// member pointer.
template <class Record, class Member>
Field(std::string_view, Member Record::*) -> Field<Record, Member>;

// Left undefined for the general case. A type without a specialization has no `list`, and that is
// what makes MappedRecord false for it.
template <class Record>
struct Fields;

template <>
struct Fields<IDValueItemDO> {
    static constexpr std::tuple list{
        Field{"id", &IDValueItemDO::id},
        Field{"value", &IDValueItemDO::value},
    };
};

// The names are the exact, case-sensitive keys of the document. A member without an entry here is
// neither read nor written, so a new member needs its line in the table.
template <>
struct Fields<PriceSettingsDO> {
    static constexpr std::tuple list{
        Field{"HintPrice", &PriceSettingsDO::HintPrice},
        Field{"ContinuePrice", &PriceSettingsDO::ContinuePrice},
        Field{"EnergyPrices", &PriceSettingsDO::EnergyPrices},
        Field{"PackPrices", &PriceSettingsDO::PackPrices},
    };
};

template <>
struct Fields<AdsSettingsDO> {
    static constexpr std::tuple list{
        Field{"FullscreenLevels", &AdsSettingsDO::FullscreenLevels},
    };
};

template <>
struct Fields<CommonSettingsDO> {
    static constexpr std::tuple list{
        Field{"NominalEnergy", &CommonSettingsDO::NominalEnergy},
        Field{"OneEnergyTime", &CommonSettingsDO::OneEnergyTime},
        Field{"ContinueTime", &CommonSettingsDO::ContinueTime},
        Field{"HintForVideoEnabled", &CommonSettingsDO::HintForVideoEnabled},
        Field{"LevelEnergy", &CommonSettingsDO::LevelEnergy},
        Field{"LevelTime", &CommonSettingsDO::LevelTime},
        Field{"LevelCoinsReward", &CommonSettingsDO::LevelCoinsReward},
        Field{"LevelEnergyReward", &CommonSettingsDO::LevelEnergyReward},
        Field{"UnlimitedEnergyTime", &CommonSettingsDO::UnlimitedEnergyTime},
        Field{"DailyRewardEnabled", &CommonSettingsDO::DailyRewardEnabled},
        Field{"DailyRewardAmount", &CommonSettingsDO::DailyRewardAmount},
    };
};

template <>
struct Fields<DailyGoalDo> {
    static constexpr std::tuple list{
        Field{"Duration", &DailyGoalDo::Duration},
        Field{"LevelsToPass", &DailyGoalDo::LevelsToPass},
        Field{"GapBetween", &DailyGoalDo::GapBetween},
        Field{"ThreeCrownsReward", &DailyGoalDo::ThreeCrownsReward},
    };
};

// The top of the tree: these members have tables of their own, so reading and writing recurse from
// here.
template <>
struct Fields<ServerConfigDO> {
    static constexpr std::tuple list{
        Field{"Prices", &ServerConfigDO::Prices},
        Field{"Ads", &ServerConfigDO::Ads},
        Field{"Common", &ServerConfigDO::Common},
        Field{"DailyGoal", &ServerConfigDO::DailyGoal},
    };
};

// True for a type with a field table; such a type is read from and written as a JSON object.
template <class T>
concept MappedRecord = requires { Fields<T>::list; };

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Walks the document and the records side by side, keeping the path it is at so a
// refusal can say where.
class Reader {
public:
    // Picks one branch by the type of `out` and recurses for vectors and records. A mismatch
    // throws through Fail and can leave `out` half filled, so a caller must not use the record
    // after an exception.
    template <class T>
    void Read(const Json& node, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            // Strict: neither 1 nor "true" passes for a boolean.
            if (!node.is_boolean()) Fail("true or false");
            out = node.get<bool>();
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            out = ReadInt(node);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // A null string is a string that is not there (an entry without an id).
            if (node.is_null()) {
                // An explicit null also wipes a default text, whereas an absent key leaves it
                // alone.
                out.clear();
            } else {
                if (!node.is_string()) Fail("a string");
                out = node.get<std::string>();
            }
        } else if constexpr (IsVector<T>::value) {
            if (!node.is_array()) Fail("an array");
            // Collected aside and moved in at the end, so an array in the document replaces the
            // default list instead of adding to it; [] gives an empty list.
            T items;
            items.reserve(node.size());
            for (std::size_t i = 0; i < node.size(); ++i) {
                // The path grows for the element and is cut back to this length afterwards. After
                // a throw it stays long, which does no harm because the Reader is a temporary used
                // for one document.
                const std::size_t mark = path_.size();
                path_.append("[").append(std::to_string(i)).append("]");
                // Each element starts from its type's own initial values, so keys missing in an
                // entry keep those, not values from an entry of the default list.
                typename T::value_type item{};
                Read(node[i], item);
                items.push_back(std::move(item));
                path_.resize(mark);
            }
            out = std::move(items);
        } else {
            // A member of a type with no branch above and no field table stops the build here.
            static_assert(MappedRecord<T>);
            if (!node.is_object()) Fail("an object");
            // `out` already holds its defaults; only the members present change it.
            std::apply([&](const auto&... field) { (ReadMember(node, out, field), ...); }, Fields<T>::list);
        }
    }

private:
    template <class Record, class Member>
    void ReadMember(const Json& node, Record& record, const Field<Record, Member>& field) {
        // The lookup runs from the table to the document, so keys the tables don't know are
        // ignored without an error.
        const auto found = node.find(std::string(field.name));
        if (found == node.end()) return;
        const std::size_t mark = path_.size();
        // No dot at the root. The value of the third LevelTime entry gets the path
        // "Common.LevelTime[2].value".
        if (!path_.empty()) path_ += '.';
        path_ += field.name;
        Read(*found, record.*field.member);
        path_.resize(mark);
    }

    // The parser stores non-negative integers as unsigned and negative ones as signed, hence two
    // range checks. 2147483647 passes and 2147483648 falls through to Fail; 5.0 is a
    // floating-point number, matches neither branch and is refused as well.
    std::int32_t ReadInt(const Json& node) {
        constexpr auto max = std::numeric_limits<std::int32_t>::max();
        constexpr auto min = std::numeric_limits<std::int32_t>::min();
        if (node.is_number_unsigned()) {
            const auto value = node.get<std::uint64_t>();
            // Compared as unsigned 64-bit, so a huge number can't wrap into the valid range before
            // the check.
            if (value <= static_cast<std::uint64_t>(max)) return static_cast<std::int32_t>(value);
        } else if (node.is_number_integer()) {
            const auto value = node.get<std::int64_t>();
            if (value >= min && value <= max) return static_cast<std::int32_t>(value);
        }
        Fail("a 32-bit integer");
    }

    // With an empty path the fault is the root itself, and the message reads "the document must be
    // an object".
    [[noreturn]] void Fail(std::string_view expected) const {
        throw ServerConfigFormatError((path_.empty() ? std::string("the document") : path_) + " must be " +
                                      std::string(expected));
    }

    std::string path_;
};

// What the consumers index or divide by: a document that breaks it is refused whole
// rather than patched, so the game runs either on what the server meant or on defaults.
void CheckValues(const ServerConfigDO& config) {
    // Runs on the merged record, so a list the document leaves out is measured by its default. An
    // EnergyPrices of two numbers gives "Prices.EnergyPrices needs at least 3 elements, has 2";
    // extra elements pass.
    auto atLeast = [](const std::vector<std::int32_t>& items, std::size_t count, const char* path) {
        if (items.size() < count) {
            throw ServerConfigFormatError(std::string(path) + " needs at least " + std::to_string(count) +
                                          " elements, has " + std::to_string(items.size()));
        }
    };
    atLeast(config.Prices.EnergyPrices, 3, "Prices.EnergyPrices");
    atLeast(config.Common.UnlimitedEnergyTime, 3, "Common.UnlimitedEnergyTime");
    atLeast(config.Common.DailyRewardAmount, 5, "Common.DailyRewardAmount");

    // Zero and an empty table pass; the first negative entry is reported with its index.
    auto noNegative = [](const std::vector<IDValueItemDO>& table, const char* path) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].value < 0) {
                throw ServerConfigFormatError(std::string(path) + "[" + std::to_string(i) +
                                              "].value must not be negative");
            }
        }
    };
    noNegative(config.Prices.PackPrices, "Prices.PackPrices");
    noNegative(config.Common.LevelEnergy, "Common.LevelEnergy");
    noNegative(config.Common.LevelTime, "Common.LevelTime");
    noNegative(config.Common.LevelCoinsReward, "Common.LevelCoinsReward");
    noNegative(config.Common.LevelEnergyReward, "Common.LevelEnergyReward");

    if (config.Common.OneEnergyTime < 1) throw ServerConfigFormatError("Common.OneEnergyTime must be at least 1");
}

// The mirror of Reader::Read over the same tables. Each mapped member is written, even one that
// still holds its default, so the text shows the full set of keys.
template <class T>
OrderedJson ToJson(const T& value) {
    if constexpr (IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& item : value) array.push_back(ToJson(item));
        return array;
    } else if constexpr (MappedRecord<T>) {
        OrderedJson object = OrderedJson::object();
        // The fold assigns in table order and the ordered object keeps that order.
        std::apply([&](const auto&... field) { ((object[std::string(field.name)] = ToJson(value.*field.member)), ...); },
                   Fields<T>::list);
        return object;
    } else {
        // The leaves: booleans, integers and strings, which the library converts itself.
        return OrderedJson(value);
    }
}

// Tests the four whitespace characters JSON allows. Empty text counts as blank too, since all_of
// is true for an empty range.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

} // namespace

// Has three outcomes: a checked record, nullopt when there is no document (blank text or a bare
// null), or a ServerConfigFormatError when there is one that can't be used. Callers need to handle
// the last two separately.
std::optional<ServerConfigDO> ServerConfigJson::Read(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The reader's own message quotes the text around the fault; keep only where.
        throw ServerConfigFormatError("not valid JSON (at byte " + std::to_string(error.byte) + ")");
    }
    if (document.is_null()) return std::nullopt;
    // Starts from the defaults, so {} is a valid document that yields the default configuration,
    // provided the defaults pass CheckValues.
    ServerConfigDO config;
    Reader().Read(document, config);
    // Comes after the whole read because its rules concern the final values, whether sent or
    // default.
    CheckValues(config);
    return config;
}

// A negative indent puts everything on one line; zero or more breaks lines with that many spaces
// per level. The library throws if a string is not valid UTF-8.
std::string ServerConfigJson::Write(const ServerConfigDO& config, int indent) { return ToJson(config).dump(indent); }
