// FontManifest: the game's font resources and the installed fonts (fontconfig patterns) that stand for them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// resources/Fonts/manifest.json:
//   { "default": "Fonts/Skranji",
//     "fonts": { "Fonts/Skranji": ["Comfortaa:bold"], ... },
//     "fallback": ["M PLUS 1:bold", "DejaVu Sans:bold"] }
// Each font lists fontconfig patterns, the first installed one wins. "fallback"
// lists fonts tried, in order, for characters the chosen font does not have (so
// Japanese set in a Latin font still reads). "default" is the font of texts that
// name none or name one the manifest does not know.
class FontManifest {
public:
    FontManifest() = default;
    // A missing or broken file gives an empty manifest (every text in the default font) and a log line.
    static FontManifest Load(const std::filesystem::path& file);
    static FontManifest Parse(std::string_view json, std::string_view where);

    // Null when the resource is not in the manifest.
    const std::vector<std::string>* Patterns(std::string_view resource) const;
    const std::string& DefaultFont() const { return defaultFont_; }
    const std::vector<std::string>& Fallback() const { return fallback_; }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::vector<std::string>, std::less<>> fonts_;
    std::string defaultFont_;
    std::vector<std::string> fallback_;
};

} // namespace engine
