// SyncMessage: the field tables of the progress records, shared by the reader and the writer, and the cipher around them.
#include "game/sync/SyncMessage.h"

#include <limits>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/platform/Crypto.h"
#include "game/records/FieldTable.h"
#include "game/records/FieldTableReader.h"
#include "game/records/JsonLimits.h"
#include "game/records/JsonTreeValue.h"
#include "game/records/JsonValueKind.h"
#include "game/records/RecordPath.h"

using namespace progress_sync;

namespace {

// Yields nothing when the id may be kept, else the tail of a sentence with no subject, so that the
// member's name can stand before it. A missing id passes, and so does an empty one, since the loop
// then has nothing to refuse. The problem text never quotes the id.
std::optional<std::string> SafeServerUserId(const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    if (id->size() > SyncMessage::MaxServerUserIdLength)
        return "is longer than " + std::to_string(SyncMessage::MaxServerUserIdLength) + " characters";
    for (const char c : *id) {
        // Spelled-out ranges don't depend on the locale, and every byte of a multi-byte UTF-8
        // character falls outside them whether char is signed or not.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!safe) return "holds a character other than letters, digits and -_.";
    }
    return std::nullopt;
}

} // namespace

// One row serves both directions: a member added here is read and written, one left out is
// neither. Row order is the order in the written JSON. The check on serverUserId is not consulted
// by ToJsonValue, which uses only a row's name and member.
template <>
struct FieldTable<SyncProgressDO> {
    static constexpr std::string_view kind = "progress";
    static constexpr std::tuple fields{
        Field{"completedLevels", &SyncProgressDO::completedLevels},
        Field{"hints", &SyncProgressDO::hints},
        Field{"removedAds", &SyncProgressDO::removedAds},
        Field{"pp1Unlocked", &SyncProgressDO::pp1Unlocked},
        Field{"pp2Unlocked", &SyncProgressDO::pp2Unlocked},
        Field{"pp3Unlocked", &SyncProgressDO::pp3Unlocked},
        Field{"pp4Unlocked", &SyncProgressDO::pp4Unlocked},
        Field{"pp5Unlocked", &SyncProgressDO::pp5Unlocked},
        Field{"pp6Unlocked", &SyncProgressDO::pp6Unlocked},
        Field{"firstLaunchTime", &SyncProgressDO::firstLaunchTime},
        Field{"purchasesCount", &SyncProgressDO::purchasesCount},
        Field{"serverUserId", &SyncProgressDO::serverUserId, &SafeServerUserId},
    };
};

template <>
struct FieldTable<SyncInfoDO> {
    static constexpr std::string_view kind = "device";
    static constexpr std::tuple fields{
        Field{"p", &SyncInfoDO::p}, Field{"l", &SyncInfoDO::l}, Field{"v", &SyncInfoDO::v},
        Field{"b", &SyncInfoDO::b}, Field{"u", &SyncInfoDO::u}, Field{"d", &SyncInfoDO::d},
    };
};

// The two nested records are walked through their own tables. syncProgressDO is optional, so null
// empties it; syncInfoDO is not, so null there is refused as "must be an object".
template <>
struct FieldTable<SyncDO> {
    static constexpr std::string_view kind = "message";
    static constexpr std::tuple fields{
        Field{"token", &SyncDO::token},
        Field{"method", &SyncDO::method},
        Field{"syncProgressDO", &SyncDO::syncProgressDO},
        Field{"syncInfoDO", &SyncDO::syncInfoDO},
        Field{"resultCode", &SyncDO::resultCode},
    };
};

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A message of all 220 levels is some 2 KB; a list of every title ever made stays far below.
constexpr JsonLimits kMessageLimits{
    .maxBytes = SyncMessage::MaxMessageBytes, .maxDepth = 8, .maxValues = 100000, .maxKeysPerObject = 64};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
using field_table::IsVector;

using Tree = JsonTreeValue<Json>;

// The message's rules for one value, for the walk of the field tables: every member of
// its JSON type, a null only where a record or list may be missing or for a string. The
// tree sorts its keys, so its members are taken in the order of the table.
struct MessageFormat {
    static constexpr field_table::MemberOrder kOrder = field_table::MemberOrder::Table;

    // Picks the rule by the member's C++ type at compile time and calls itself for what lies
    // inside optionals and records. A member of a type with no branch here fails to compile at the
    // last static_assert.
    template <class T>
    void Read(T& out, Tree& node, const RecordPath& path) const {
        if constexpr (IsOptional<T>::value) {
            if (node.Kind() == JsonValueKind::Null) {
                out.reset();
            } else {
                // Starting from the value already held lets a partial record keep the rest: with
                // hints 7 in the base, a syncProgressDO that carries only removedAds still ends
                // with hints 7. A fresh value would put them back to 0.
                typename T::value_type value = out.value_or(typename T::value_type{});
                Read(value, node, path);
                out = std::move(value);
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!node.TryBoolean(out)) Refuse(path, "must be true or false");
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            // Read wide and checked before narrowing, so 2147483648 is refused instead of turning
            // into a negative count.
            const std::int64_t value = ReadInt64(node, path);
            if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
                Refuse(path, "must be a 32-bit integer");
            }
            out = static_cast<std::int32_t>(value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            // Ticks beyond a double's exact integers travel as a string of digits.
            if (std::string_view digits; node.TryString(digits)) {
                out = ReadDigits(digits, path);
            } else {
                out = ReadInt64(node, path);
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            const JsonValueKind kind = node.Kind();
            if (kind == JsonValueKind::Null) {
                out.clear();
            } else {
                if (kind != JsonValueKind::String) Refuse(path, "must be a string");
                out = node.String();
            }
        } else if constexpr (IsVector<T>::value) {
            static_assert(std::is_same_v<typename T::value_type, std::string>);
            if (node.Kind() != JsonValueKind::Array) Refuse(path, "must be an array");
            // The list is gathered apart and replaces the old one as a whole; titles are not
            // merged with those of the base. Order and duplicates stay as sent.
            T items;
            std::size_t i = 0;
            node.Elements([&](Tree& element) {
                const RecordPath where = path.Element(i++);
                std::string_view item;
                if (!element.TryString(item)) Refuse(where, "must be a string");
                items.emplace_back(item);
            });
            out = std::move(items);
        } else {
            static_assert(TabledRecord<T>);
            if (node.Kind() != JsonValueKind::Object) Refuse(path, "must be an object");
            // Passing this format along brings each member found back to Read, with its own path
            // for the error text.
            field_table::ReadFields(node, out, path, *this);
        }
    }

    [[noreturn]] void Refuse(const RecordPath& path, std::string_view problem) const {
        throw SyncFormatError(path.RenderOr("the message") + " " + std::string(problem));
    }

private:
    std::int64_t ReadInt64(const Tree& node, const RecordPath& path) const {
        std::int64_t value = 0;
        if (!node.TryInt64(value)) Refuse(path, "must be an integer");
        return value;
    }

    std::int64_t ReadDigits(std::string_view text, const RecordPath& path) const {
        // Skips a leading minus. An empty text or a lone "-" then has no digit left and is
        // refused, as is a "+". The limit of 20 characters just admits the longest value,
        // "-9223372036854775808".
        std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
        if (text.size() <= i || text.size() > 20) Refuse(path, "must be an integer or a string of its digits");
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9') Refuse(path, "must be an integer or a string of its digits");
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // Tested before multiplying, because unsigned arithmetic would wrap silently. With
            // 1844674407370955161 so far, a digit 5 still fits and gives the 64-bit maximum, while
            // a 6 is refused.
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) Refuse(path, "is beyond 64 bits");
            value = value * 10 + digit;
        }
        const bool negative = text[0] == '-';
        // The negative side reaches one further: 9223372036854775808 is allowed after a minus and
        // refused without it.
        const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) +
                                    (negative ? 1 : 0);
        if (value > limit) Refuse(path, "is beyond 64 bits");
        if (!negative) return static_cast<std::int64_t>(value);
        // The lowest value is returned by name, as its magnitude has no positive int64 to negate.
        return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
    }
};

// Tells whether the value survives a trip through a double, as in readers that hold every number
// as one. 9007199254740992 (2^53) does; 9007199254740993 comes back as its neighbour and does not.
bool ExactAsDouble(std::int64_t value) {
    constexpr std::int64_t exactLimit = std::int64_t{1} << 53;
    if (value >= -exactLimit && value <= exactLimit) return true;
    // The largest int64 values round up to 2^63 here, and the literal below is 2^63 as a double
    // too, so they are caught before the cast.
    const double asDouble = static_cast<double>(value);
    // Beyond 2^63 the cast back would be undefined; such a double is no int64 anyway.
    if (asDouble >= 9223372036854775807.0 || asDouble < -9223372036854775807.0) return false;
    return static_cast<std::int64_t>(asDouble) == value;
}

// The counterpart of MessageFormat::Read: what this writes, that must accept.
template <class T>
OrderedJson ToJsonValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return value ? ToJsonValue(*value) : OrderedJson(nullptr);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        // One member can travel in either form. Present-day ticks lie where doubles are 128 apart,
        // so a multiple of 128 goes as a number and other counts as a string; a reader has to take
        // both.
        return ExactAsDouble(value) ? OrderedJson(value) : OrderedJson(std::to_string(value));
    } else if constexpr (TabledRecord<T>) {
        // An ordered object keeps the order of insertion, and thus of the table; a plain Json
        // object would sort the names.
        OrderedJson object = OrderedJson::object();
        field_table::ForEachField<T>(
            [&](const auto& field) { object[std::string(field.name)] = ToJsonValue(value.*field.member); });
        return object;
    } else {
        return OrderedJson(value);
    }
}

// A view, not a copy: the text must outlive its use.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

std::string SyncMessage::ToJson(const SyncDO& record) {
    // A token or id that is not UTF-8 is sent with replacement characters rather than
    // stopping the message: the server refuses what it cannot match.
    return ToJsonValue(record).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// The base is taken by value, so a refusal halfway leaves the caller's record untouched. "{}"
// gives the base back unchanged, whereas "null" gives nothing even when a base was passed.
std::optional<SyncDO> SyncMessage::FromJson(std::string_view text, SyncDO base) {
    if (auto refusal = kMessageLimits.Refusal(text)) throw SyncFormatError(*refusal);
    // The JSON reader would take a zero byte for the end of the text and the rest unread.
    if (text.find('\0') != std::string_view::npos) throw SyncFormatError("the text holds a zero byte");
    Json document;
    if (auto refusal = ParseJsonTree(text, document)) throw SyncFormatError(*refusal);
    // Has to come before the walk, which would refuse a null root as "must be an object".
    if (document.is_null()) return std::nullopt;
    Tree root(document);
    MessageFormat{}.Read(base, root, RecordPath{});
    return base;
}

// The key is the digits as text, not the 20 raw bytes of the digest, and both ends must build it
// alike. Its 40 bytes are within Blowfish's maximum of 56.
std::vector<std::uint8_t> SyncMessage::KeyFor(std::string_view keyId) {
    const std::string hex = engine::Crypto::HexLower(engine::Crypto::Sha1(keyId));
    return {hex.begin(), hex.end()};
}

std::vector<std::uint8_t> SyncMessage::Encrypt(std::string_view text, std::string_view keyId) {
    return engine::Crypto::BlowfishEcbEncrypt(KeyFor(keyId), Bytes(text));
}

std::string SyncMessage::Decrypt(std::span<const std::uint8_t> data, std::string_view keyId) {
    const std::vector<std::uint8_t> plain = engine::Crypto::BlowfishEcbDecrypt(KeyFor(keyId), data);
    return {plain.begin(), plain.end()};
}

// Length checks come first, so nothing is deciphered for a body that cannot be a message. A text
// of 13 bytes arrives as 16, and the three zero bytes go before the parse. JSON never ends in a
// zero byte, so nothing of the message is lost; a zero byte further in stays and is refused by
// FromJson.
std::optional<SyncDO> SyncMessage::Decode(std::span<const std::uint8_t> body, std::string_view keyId, SyncDO base) {
    // Needs its own test, since a length of 0 passes the multiple-of-8 check.
    if (body.empty()) throw SyncFormatError("the body is empty");
    if (body.size() % 8 != 0) throw SyncFormatError("the body's length is not a multiple of 8");
    if (body.size() > MaxMessageBytes) throw SyncFormatError("the body is larger than any message");
    std::string text = Decrypt(body, keyId);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return FromJson(text, std::move(base));
}

// Decode reads this back only with the same keyId. A server user id outside the rules is still
// written here and refused on reading.
std::vector<std::uint8_t> SyncMessage::Encode(const SyncDO& record, std::string_view keyId) {
    return Encrypt(ToJson(record), keyId);
}
