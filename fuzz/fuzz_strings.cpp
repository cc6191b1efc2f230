// Fuzzer for the string table reader: any bytes as a strings.xml, checked for what every screen relies on.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "game/base/StringTable.h"

namespace {

bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetSink([](engine::LogLevel, std::string_view) {}), true);
    (void)quiet;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);

    StringTable table;
    if (table.Parse(xml, "fuzz")) {
        // A refused file adds nothing at all.
        if (!table.phrases.empty() || !table.phrasesArraysDict.empty()) __builtin_trap();
        return 0;
    }
    // A NUL would cut the text short wherever it is drawn or looked up.
    for (const auto& [key, phrase] : table.phrases) {
        if (HoldsNul(key) || HoldsNul(phrase)) __builtin_trap();
    }
    for (const auto& [key, list] : table.phrasesArraysDict) {
        if (HoldsNul(key) || list.empty()) __builtin_trap();
        for (const auto& item : list) {
            if (HoldsNul(item)) __builtin_trap();
        }
    }
    // The same file once more: the phrases stay as they are (the later one wins
    // both times), every list gets its items a second time.
    StringTable twice = table;
    if (twice.Parse(xml, "fuzz")) __builtin_trap();
    if (twice.phrases != table.phrases || twice.phrasesArraysDict.size() != table.phrasesArraysDict.size()) {
        __builtin_trap();
    }
    for (const auto& [key, list] : table.phrasesArraysDict) {
        if (twice.phrasesArraysDict.at(key).size() != 2 * list.size()) __builtin_trap();
    }
    return 0;
}
