// FontLocator: finds an installed font file for a fontconfig pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FontFace {
    std::string file;
    int index = 0;       // face within a collection file
    std::string family;  // as installed
};

class FontLocator {
public:
    // The installed font fontconfig picks for the pattern ("Comfortaa:bold").
    // fontconfig always offers something; unless anyFamily, a font of another
    // family than the pattern asks for counts as not installed.
    static std::optional<FontFace> Match(std::string_view pattern, bool anyFamily = false);
};

} // namespace engine
