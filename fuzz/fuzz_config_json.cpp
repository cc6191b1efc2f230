// Fuzzer for the remote configuration: any bytes through both readers, which must agree, and what they accept through the writer and back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/config/ServerConfigJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A server's answer may be anything; the client caps it far above this, but
    // the reader's own limits are what is under test, and they lie below 64 KB too.
    if (size > 64 * 1024) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The streaming reader must give what the tree gives: the same configuration, or the
    // same refusal with the same message.
    auto read = [&](auto reader) {
        try {
            return std::pair(reader(text), std::string());
        } catch (const ServerConfigFormatError& error) {
            return std::pair(std::optional<server_config::ServerConfigDO>(), std::string(error.what()));
        }
    };
    if (read(&ServerConfigJson::Read) != read(&ServerConfigJson::ReadWithTree)) __builtin_trap();
    try {
        const auto config = ServerConfigJson::Read(text);
        if (!config) return 0;
        // What was read, written out, must read back to the same configuration.
        const auto again = ServerConfigJson::Read(ServerConfigJson::Write(*config));
        if (!again || !(*again == *config)) __builtin_trap();
    } catch (const ServerConfigFormatError&) {
        // Refused whole: the expected answer to a bad document. Any other exception
        // escapes and counts as a finding, as it stopped the start-up download once.
    }
    return 0;
}
