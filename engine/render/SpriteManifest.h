// SpriteManifest: the sprite names of the game and the SVG file, colour parameters and nine-slice borders behind each.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct SpriteDefinition {
    std::string file; // relative to the manifest's folder
    // Every "{{key}}" in the SVG text is replaced by the value before rasterising.
    std::vector<std::pair<std::string, std::string>> params;
    bool sliced = false;
    std::array<float, 4> slice{0, 0, 0, 0}; // left, top, right, bottom in view-box units
};

// manifest.json:
//   { "sprites": { "<name>": { "file": "<file>.svg", "params": { "k": "v" }, "slice": [l, t, r, b] } } }
// A broken file gives an empty manifest and one error line; a broken entry is
// skipped with a warning naming it; the rest stays usable.
class SpriteManifest {
public:
    SpriteManifest() = default;
    // Reads <folder>/manifest.json.
    static SpriteManifest Load(const std::filesystem::path& folder);
    // `where` names the source in log lines.
    static SpriteManifest Parse(std::string_view json, const std::filesystem::path& folder, std::string_view where);

    const SpriteDefinition* Find(std::string_view name) const;
    const std::filesystem::path& Folder() const { return folder_; }
    std::vector<std::string> Names() const; // sorted
    size_t Count() const { return sprites_.size(); }

private:
    std::filesystem::path folder_;
    std::map<std::string, SpriteDefinition, std::less<>> sprites_;
};

} // namespace engine
