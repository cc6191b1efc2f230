// FontManifest: reading and checking the font manifest.
#include "engine/render/FontManifest.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Turns the JSON font manifest into a map from resource names to fontconfig patterns, plus a
// default font name and a fallback list. Load reads the file whole and hands the text to Parse,
// which keeps what is usable and logs what is not, so a bad font entry costs only itself. The
// pattern reader serves both the font entries and the fallback: it takes a lone string or a
// non-empty array of non-empty strings, and when it fails part way the earlier elements stay in
// its output.
bool ReadPatterns(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
        return true;
    }
    if (!value.is_array() || value.empty()) return false;
    for (const auto& p : value) {
        if (!p.is_string() || p.get<std::string>().empty()) return false;
        out.push_back(p.get<std::string>());
    }
    return true;
}

} // namespace

FontManifest FontManifest::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("font manifest not found: " + file.string() + "; every text uses the default font");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

FontManifest FontManifest::Parse(std::string_view json, std::string_view where) {
    FontManifest manifest;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches before doc is indexed.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("fonts") || !doc["fonts"].is_object()) {
        Log::Error("font manifest " + std::string(where) +
                   " is not a JSON object with \"fonts\"; every text uses the default font");
        return manifest;
    }
    for (const auto& [name, patterns] : doc["fonts"].items()) {
        std::vector<std::string> list;
        if (!ReadPatterns(patterns, list)) {
            Log::Warning("font manifest " + std::string(where) + ": font \"" + name +
                         "\" skipped: it needs a list of fontconfig patterns");
            continue;
        }
        manifest.fonts_.emplace(name, std::move(list));
    }
    if (const auto it = doc.find("default"); it != doc.end()) {
        if (it->is_string()) {
            manifest.defaultFont_ = it->get<std::string>();
        } else {
            Log::Warning("font manifest " + std::string(where) + ": \"default\" is not a font name; ignored");
        }
    }
    if (const auto it = doc.find("fallback"); it != doc.end() && !ReadPatterns(*it, manifest.fallback_)) {
        // ReadPatterns appends as it goes, so ["A", 5] has already stored A when it fails;
        // clearing keeps a rejected list from being half used.
        manifest.fallback_.clear();
        Log::Warning("font manifest " + std::string(where) + ": \"fallback\" is not a list of patterns; ignored");
    }
    return manifest;
}

const std::vector<std::string>* FontManifest::Patterns(std::string_view resource) const {
    // The pointer handed out below points into fonts_, so it must not outlive this manifest.
    const auto it = fonts_.find(resource);
    return it == fonts_.end() ? nullptr : &it->second;
}

std::vector<std::string> FontManifest::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, patterns] : fonts_) names.push_back(name);
    return names;
}

} // namespace engine
