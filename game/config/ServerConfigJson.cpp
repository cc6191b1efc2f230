// ServerConfigJson: the field tables of the configuration records, shared by the reader and the writer.
#include "game/config/ServerConfigJson.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/records/FieldTable.h"
#include "game/records/FieldTableReader.h"
#include "game/records/JsonLimits.h"
#include "game/records/JsonStreamReader.h"
#include "game/records/JsonTreeValue.h"
#include "game/records/JsonValueKind.h"
#include "game/records/RecordPath.h"

using namespace server_config;

namespace {

// The checks beyond the JSON type: what the consumers index or divide by. A document
// that breaks one is refused whole rather than patched, so the game runs either on what
// the server meant or on defaults. They name no value: the text came from a server.
template <std::size_t Count>
std::optional<std::string> AtLeastElements(const std::vector<std::int32_t>& items) {
    if (items.size() >= Count) return std::nullopt;
    return "needs at least " + std::to_string(Count) + " elements, has " + std::to_string(items.size());
}

std::optional<std::string> NotNegative(const std::int32_t& value) {
    return value < 0 ? std::optional<std::string>("must not be negative") : std::nullopt;
}

// The energy refill divides by it.
std::optional<std::string> AtLeastOne(const std::int32_t& value) {
    return value < 1 ? std::optional<std::string>("must be at least 1") : std::nullopt;
}

} // namespace

// Every IDValueItemDO sits in a level or pack table, whose values count coins, energy or seconds.
template <>
struct FieldTable<IDValueItemDO> {
    static constexpr std::string_view kind = "table entry";
    static constexpr std::tuple fields{
        Field{"id", &IDValueItemDO::id},
        Field{"value", &IDValueItemDO::value, &NotNegative},
    };
};

template <>
struct FieldTable<PriceSettingsDO> {
    static constexpr std::string_view kind = "price settings";
    static constexpr std::tuple fields{
        Field{"HintPrice", &PriceSettingsDO::HintPrice},
        Field{"ContinuePrice", &PriceSettingsDO::ContinuePrice},
        Field{"EnergyPrices", &PriceSettingsDO::EnergyPrices, &AtLeastElements<3>},
        Field{"PackPrices", &PriceSettingsDO::PackPrices},
    };
};

template <>
struct FieldTable<AdsSettingsDO> {
    static constexpr std::string_view kind = "ads settings";
    static constexpr std::tuple fields{
        Field{"FullscreenLevels", &AdsSettingsDO::FullscreenLevels},
    };
};

template <>
struct FieldTable<CommonSettingsDO> {
    static constexpr std::string_view kind = "common settings";
    static constexpr std::tuple fields{
        Field{"NominalEnergy", &CommonSettingsDO::NominalEnergy},
        Field{"OneEnergyTime", &CommonSettingsDO::OneEnergyTime, &AtLeastOne},
        Field{"ContinueTime", &CommonSettingsDO::ContinueTime},
        Field{"HintForVideoEnabled", &CommonSettingsDO::HintForVideoEnabled},
        Field{"LevelEnergy", &CommonSettingsDO::LevelEnergy},
        Field{"LevelTime", &CommonSettingsDO::LevelTime},
        Field{"LevelCoinsReward", &CommonSettingsDO::LevelCoinsReward},
        Field{"LevelEnergyReward", &CommonSettingsDO::LevelEnergyReward},
        Field{"UnlimitedEnergyTime", &CommonSettingsDO::UnlimitedEnergyTime, &AtLeastElements<3>},
        Field{"DailyRewardEnabled", &CommonSettingsDO::DailyRewardEnabled},
        Field{"DailyRewardAmount", &CommonSettingsDO::DailyRewardAmount, &AtLeastElements<5>},
    };
};

template <>
struct FieldTable<DailyGoalDo> {
    static constexpr std::string_view kind = "daily goal";
    static constexpr std::tuple fields{
        Field{"Duration", &DailyGoalDo::Duration},
        Field{"LevelsToPass", &DailyGoalDo::LevelsToPass},
        Field{"GapBetween", &DailyGoalDo::GapBetween},
        Field{"ThreeCrownsReward", &DailyGoalDo::ThreeCrownsReward},
    };
};

template <>
struct FieldTable<ServerConfigDO> {
    static constexpr std::string_view kind = "configuration";
    static constexpr std::tuple fields{
        Field{"Prices", &ServerConfigDO::Prices},
        Field{"Ads", &ServerConfigDO::Ads},
        Field{"Common", &ServerConfigDO::Common},
        Field{"DailyGoal", &ServerConfigDO::DailyGoal},
    };
};

namespace {

using Json = nlohmann::json;
// Written in record order, so the text reads like the tables of the records.
using OrderedJson = nlohmann::ordered_json;

// The default document is some 3 KB with 200 values; a server's may grow, but never to this.
constexpr JsonLimits kConfigLimits{
    .maxBytes = 1024 * 1024, .maxDepth = 32, .maxValues = 50000, .maxKeysPerObject = 256};

using field_table::IsVector;

// The configuration's rules for one value, for the walk of the field tables: every member
// of its JSON type, a null only for a string. It runs on the text itself (JsonStreamValue)
// and on a parsed tree (JsonTreeValue), taking each value once. A tree is asked for its
// members in the order of the table, so that of two faults the one in the first field is
// told; the text comes in its own order, and on any fault it is read again as a tree.
struct ConfigFormat {
    static constexpr field_table::MemberOrder kOrder = field_table::MemberOrder::Table;

    template <class T, class Value>
    void Read(T& out, Value& node, const RecordPath& path) const {
        if constexpr (std::is_same_v<T, bool>) {
            if (node.Kind() != JsonValueKind::Boolean) Refuse(path, "must be true or false");
            out = node.Boolean();
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            if (node.Kind() != JsonValueKind::Int32) Refuse(path, "must be a 32-bit integer");
            out = static_cast<std::int32_t>(node.Integer());
        } else if constexpr (std::is_same_v<T, std::string>) {
            // A null string is a string that is not there (an entry without an id).
            const JsonValueKind kind = node.Kind();
            if (kind == JsonValueKind::Null) {
                out.clear();
            } else {
                if (kind != JsonValueKind::String) Refuse(path, "must be a string");
                out = node.String();
            }
        } else if constexpr (IsVector<T>::value) {
            if (node.Kind() != JsonValueKind::Array) Refuse(path, "must be an array");
            T items;
            std::size_t i = 0;
            node.Elements([&](auto& element) {
                typename T::value_type item{};
                Read(item, element, path.Element(i++));
                items.push_back(std::move(item));
            });
            out = std::move(items);
        } else {
            static_assert(TabledRecord<T>);
            if (node.Kind() != JsonValueKind::Object) Refuse(path, "must be an object");
            // `out` already holds its defaults; only the members present change it.
            field_table::ReadFields(node, out, path, *this);
        }
    }

    [[noreturn]] void Refuse(const RecordPath& path, std::string_view problem) const {
        throw ServerConfigFormatError(path.RenderOr("the document") + " " + std::string(problem));
    }
};

template <class T>
OrderedJson ToJson(const T& value) {
    if constexpr (IsVector<T>::value) {
        OrderedJson array = OrderedJson::array();
        for (const auto& item : value) array.push_back(ToJson(item));
        return array;
    } else if constexpr (TabledRecord<T>) {
        OrderedJson object = OrderedJson::object();
        field_table::ForEachField<T>(
            [&](const auto& field) { object[std::string(field.name)] = ToJson(value.*field.member); });
        return object;
    } else {
        return OrderedJson(value);
    }
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

} // namespace

std::optional<ServerConfigDO> ServerConfigJson::Read(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    std::optional<ServerConfigDO> config;
    try {
        const bool read = JsonStreamReader::Read(text, kConfigLimits, [&](auto& root) {
            if (root.Kind() == JsonValueKind::Null) return;
            ConfigFormat{}.Read(config.emplace(), root, RecordPath{});
        });
        if (read) return config;
    } catch (const ServerConfigFormatError&) {
        // The tree tells which refusal the text earns first, and whether it is JSON at all.
    }
    return ReadWithTree(text);
}

std::optional<ServerConfigDO> ServerConfigJson::ReadWithTree(std::string_view text) {
    if (IsBlank(text)) return std::nullopt;
    if (auto refusal = kConfigLimits.Refusal(text)) throw ServerConfigFormatError(*refusal);
    Json document;
    if (auto refusal = ParseJsonTree(text, document)) throw ServerConfigFormatError(*refusal);
    if (document.is_null()) return std::nullopt;
    ServerConfigDO config;
    JsonTreeValue<Json> root(document);
    ConfigFormat{}.Read(config, root, RecordPath{});
    return config;
}

std::string ServerConfigJson::Write(const ServerConfigDO& config, int indent) { return ToJson(config).dump(indent); }
