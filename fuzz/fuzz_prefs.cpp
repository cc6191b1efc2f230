// Fuzzer for the preference store's reader: any bytes as prefs.json, and what it accepts must come back whole through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // In memory: the reader is the one a start of the game runs on the file's bytes.
    engine::PreferenceStore store;
    store.SetInt("before", 1);
    if (store.ReadText(text)) {
        // Refused: nothing of the file, and everything that was there before.
        if (store.GetInt("before") != 1) __builtin_trap();
        return 0;
    }
    // Accepted: the writer must be able to encode every value the reader let in,
    // and the next start must read exactly that back.
    const std::string written = store.Text();
    engine::PreferenceStore again;
    if (again.ReadText(written)) __builtin_trap();
    if (again.Text() != written) __builtin_trap();
    return 0;
}
