// Fuzzer for the progress server's answer: any text enciphered with the player's key, and any raw bytes, through the decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/platform/Crypto.h"
#include "game/sync/SyncMessage.h"

namespace {
constexpr std::string_view kPlayer = "10205934712";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using progress_sync::SyncMessage;
    const std::span bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        // Random bytes decipher to noise: they test the length rules and the refusal.
        try {
            SyncMessage::Decode(bytes, kPlayer);
        } catch (const progress_sync::SyncFormatError&) {
        }
        // The input as the text a server enciphered: the reader behind the cipher.
        const auto record = SyncMessage::Decode(SyncMessage::Encrypt(text, kPlayer), kPlayer);
        if (!record) return 0;
        // What was accepted travels back unchanged.
        const auto again = SyncMessage::Decode(SyncMessage::Encode(*record, kPlayer), kPlayer);
        if (!again || !(*again == *record)) __builtin_trap();
    } catch (const progress_sync::SyncFormatError&) {
        // Refused: the expected answer. Anything else escapes and is a finding.
    }
    return 0;
}
