// SpriteManifest: reading and checking the sprite manifest.
#include "engine/render/SpriteManifest.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Turns manifest JSON into a name-sorted map of sprite definitions. Load reads the text and hands
// it to Parse, which passes each entry to ReadEntry. A refusal there returns a reason, which Parse
// logs before moving to the next entry, so one bad sprite costs only itself. Trouble with the
// whole document leaves the map empty, with the folder still set.
bool SafeRelative(const std::string& file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string::npos) return false;
    // Compared by path component, so "a/../b.svg" is refused while "a..b.svg" passes.
    for (const auto& part : std::filesystem::path(file)) {
        if (part == "..") return false;
    }
    return true;
}

// Empty when fine, else why the entry is refused.
std::string ReadEntry(const nlohmann::json& entry, SpriteDefinition& out) {
    // On a refusal `out` may already be partly filled, so the caller has to drop it.
    if (!entry.is_object()) return "not an object";
    const auto file = entry.find("file");
    if (file == entry.end() || !file->is_string()) return "no \"file\"";
    out.file = file->get<std::string>();
    if (!SafeRelative(out.file)) return "\"file\" must stay inside the sprite folder";
    if (const auto params = entry.find("params"); params != entry.end()) {
        if (!params->is_object()) return "\"params\" is not an object";
        for (const auto& [key, value] : params->items()) {
            if (value.is_string()) {
                out.params.emplace_back(key, value.get<std::string>());
            } else if (value.is_number()) {
                // Numbers go in as their JSON text, so 0.5 becomes "0.5"; booleans, null and
                // nested values are refused.
                out.params.emplace_back(key, value.dump());
            } else {
                return "parameter \"" + key + "\" is not a string";
            }
        }
    }
    if (const auto slice = entry.find("slice"); slice != entry.end()) {
        if (!slice->is_array() || slice->size() != 4) return "\"slice\" needs four numbers";
        for (size_t i = 0; i < 4; ++i) {
            const auto& v = (*slice)[i];
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
                return "\"slice\" needs four numbers of at least 0";
            }
            out.slice[i] = v.get<float>();
        }
        // Set only after all four borders have passed; [0, 0, 0, 0] therefore still counts as
        // sliced.
        out.sliced = true;
    }
    return {};
}

} // namespace

SpriteManifest SpriteManifest::Load(const std::filesystem::path& folder) {
    const auto file = folder / "manifest.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("sprite manifest not found: " + file.string() + "; every sprite draws as a magenta box");
        SpriteManifest empty;
        empty.folder_ = folder;
        return empty;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), folder, file.string());
}

SpriteManifest SpriteManifest::Parse(std::string_view json, const std::filesystem::path& folder,
                                     std::string_view where) {
    SpriteManifest manifest;
    manifest.folder_ = folder;
    // The `false` turns exceptions off: malformed text comes back as a discarded value.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    // The order matters: `doc` is const, and operator[] on a const object needs the key to exist,
    // so contains() must come first.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        Log::Error("sprite manifest " + std::string(where) +
                   " is not a JSON object with \"sprites\"; every sprite draws as a magenta box");
        return manifest;
    }
    for (const auto& [name, entry] : doc["sprites"].items()) {
        SpriteDefinition def;
        if (const std::string why = ReadEntry(entry, def); !why.empty()) {
            Log::Warning("sprite manifest " + std::string(where) + ": sprite \"" + name + "\" skipped: " + why);
            continue;
        }
        manifest.sprites_.emplace(name, std::move(def));
    }
    return manifest;
}

// The pointer leads into this manifest's own map, so it must not outlive the manifest.
const SpriteDefinition* SpriteManifest::Find(std::string_view name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteManifest::Names() const {
    std::vector<std::string> names;
    names.reserve(sprites_.size());
    for (const auto& [name, def] : sprites_) names.push_back(name);
    return names;
}

} // namespace engine
