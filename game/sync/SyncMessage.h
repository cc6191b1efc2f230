// SyncMessage: a progress record as the compact JSON text and the enciphered bytes that travel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/sync/SyncRecords.h"

namespace progress_sync {

// A message that cannot be used. The text names the member and what was wrong with
// it, never a value: tokens, ids and titles stay out of logs.
class SyncFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SyncMessage {
public:
    SyncMessage() = delete;

    // A server user id longer than this, or holding anything but letters, digits and
    // "-_.", is refused: it is stored as the player's user id and sent on to analytics.
    static constexpr std::size_t MaxServerUserIdLength = 64;
    // Far beyond the shipped 220 levels, yet small enough to read in a frame.
    static constexpr std::size_t MaxMessageBytes = 1024 * 1024;

    // Every member of every record in table order, null where there is no value.
    static std::string ToJson(const SyncDO& record);
    // The members present over `base` (unknown ones ignored). None for the literal null.
    // Throws SyncFormatError for text that is no JSON, has anything after the value, a
    // member of the wrong type, an integer beyond its bits, or a bad server user id.
    static std::optional<SyncDO> FromJson(std::string_view text, SyncDO base = {});

    // The cipher key of a player: the 40 lower-case hexadecimal digits of the SHA-1 of
    // the id's UTF-8 bytes, as bytes. Built anew for every message.
    static std::vector<std::uint8_t> KeyFor(std::string_view keyId);
    static std::vector<std::uint8_t> Encrypt(std::string_view text, std::string_view keyId);
    // The whole deciphered text, the padding's zero bytes included.
    static std::string Decrypt(std::span<const std::uint8_t> data, std::string_view keyId);

    // A received body to a record: its length must be a whole number of blocks, and
    // the trailing zero bytes of the padding are dropped before the strict parse.
    // Throws SyncFormatError (engine::CryptoError when the cipher is missing).
    static std::optional<SyncDO> Decode(std::span<const std::uint8_t> body, std::string_view keyId, SyncDO base = {});
    static std::vector<std::uint8_t> Encode(const SyncDO& record, std::string_view keyId);
};

} // namespace progress_sync
