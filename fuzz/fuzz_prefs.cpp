// Fuzzer for the preference store's reader: any bytes as prefs.json, and what it keeps must come back whole through the writer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // In memory: the reader is the one a start of the game runs on the file's bytes.
    engine::PreferenceStore store;
    store.SetInt("before", 1);
    std::vector<std::string> dropped;
    if (store.ReadText(text, &dropped)) {
        // Refused: nothing of the file, and everything that was there before.
        if (store.GetInt("before") != 1) __builtin_trap();
        return 0;
    }
    // Accepted, perhaps without some values: the writer must be able to encode
    // every value the reader kept, and the next start must read exactly that back,
    // dropping nothing.
    const std::string written = store.Text();
    engine::PreferenceStore again;
    std::vector<std::string> droppedAgain;
    if (again.ReadText(written, &droppedAgain)) __builtin_trap();
    if (!droppedAgain.empty()) __builtin_trap();
    if (again.Text() != written) __builtin_trap();
    return 0;
}
