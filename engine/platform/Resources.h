// Resources: read-only text resources shipped with the game, by path without extension.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A resource that is not there; the message names the path that was asked for.
class ResourceNotFound : public std::runtime_error {
public:
    explicit ResourceNotFound(std::string path);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Paths are the game's own ("Levels/list", "Languages/en/strings"): no extension,
// forward slashes, relative to the resource folder. The folder is, in this order,
// the one set with SetRoot (the --resources option), $TILIORA_RESOURCES,
// "resources" next to the binary, or "../share/tiliora/resources" from it.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // The file behind a resource path: the path as it is, or with one of the known
    // extensions (.json, .xml, .txt, .svg, .ogg, .wav, .ttf). None when absent or
    // when the path tries to leave the resource folder.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static bool Exists(std::string_view path) { return Find(path).has_value(); }

    // The whole file as text; throws ResourceNotFound.
    static std::string LoadText(std::string_view path);
};

} // namespace engine
