// SpriteAspect: only the root element's size matters, so a light scan of the SVG text is enough.
#include "game/board/SpriteAspect.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

namespace {

// The value of attribute `name` in the root <svg ...> tag, or empty.
std::string RootAttribute(const std::string& svg, std::string_view name) {
    const auto start = svg.find("<svg");
    if (start == std::string::npos) return {};
    const auto end = svg.find('>', start);
    const std::string tag = svg.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        // A whole attribute name: preceded by white space, followed by '='.
        const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t eq = at + name.size();
        while (eq < tag.size() && std::isspace(static_cast<unsigned char>(tag[eq]))) ++eq;
        if (!starts || eq >= tag.size() || tag[eq] != '=') continue;
        size_t open = eq + 1;
        while (open < tag.size() && std::isspace(static_cast<unsigned char>(tag[open]))) ++open;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return {};
        const auto close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) return {};
        return tag.substr(open + 1, close - open - 1);
    }
    return {};
}

std::optional<float> Ratio(const std::string& svg) {
    const std::string viewBox = RootAttribute(svg, "viewBox");
    if (!viewBox.empty()) {
        const char* p = viewBox.c_str();
        char* next = nullptr;
        float numbers[4];
        for (float& n : numbers) {
            while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
            n = std::strtof(p, &next);
            if (next == p) return std::nullopt;
            p = next;
        }
        if (numbers[2] > 0 && numbers[3] > 0) return numbers[3] / numbers[2];
        return std::nullopt;
    }
    const float w = std::strtof(RootAttribute(svg, "width").c_str(), nullptr);
    const float h = std::strtof(RootAttribute(svg, "height").c_str(), nullptr);
    if (w > 0 && h > 0) return h / w;
    return std::nullopt;
}

} // namespace

std::optional<float> SpriteHeightToWidth(std::string_view spriteName) {
    const std::string name(spriteName);
    try {
        const auto manifest = nlohmann::json::parse(engine::Resources::LoadText("Sprites/manifest"));
        const auto sprites = manifest.find("sprites");
        if (sprites == manifest.end() || !sprites->is_object() || !sprites->contains(name)) {
            engine::Log::Warning("Sprite " + name + " is not in Sprites/manifest");
            return std::nullopt;
        }
        const auto& entry = (*sprites)[name];
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            engine::Log::Warning("Sprite " + name + " names no file in Sprites/manifest");
            return std::nullopt;
        }
        std::string file = entry["file"].get<std::string>();
        if (file.size() > 4 && file.ends_with(".svg")) file.resize(file.size() - 4);
        const auto ratio = Ratio(engine::Resources::LoadText("Sprites/" + file));
        if (!ratio) engine::Log::Warning("Sprite " + name + " has no size in its SVG file");
        return ratio;
    } catch (const std::exception& e) {
        engine::Log::Warning("Sprite " + name + " could not be measured: " + e.what());
        return std::nullopt;
    }
}
