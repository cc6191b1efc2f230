// Resources: resolves resource paths under the resource folder.
#include "engine/platform/Resources.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace engine {
namespace {

// Turns a game resource path into a file under one root folder and reads it whole. LoadText goes
// through Find, which joins the path to Root(), and Root() works out the folder anew on each call.
// The explicit root is shared state guarded by this mutex; both are function-local statics, so
// they exist whenever first used.
std::mutex& RootMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& ExplicitRoot() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// The check is by whole component: "a/../b" is refused, while "a..b" passes.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

} // namespace

// The base is built first, so the message copies path before the move into path_ can empty it.
ResourceNotFound::ResourceNotFound(std::string path)
    : std::runtime_error("resource not found: \"" + path + "\" (under " + Resources::Root().string() + ")"),
      path_(std::move(path)) {}

void Resources::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(RootMutex());
    ExplicitRoot() = std::move(root);
}

std::filesystem::path Resources::Root() {
    {
        std::lock_guard lock(RootMutex());
        if (!ExplicitRoot().empty()) return ExplicitRoot();
    }
    if (const char* env = std::getenv("TILIORA_RESOURCES"); env && *env) return env;
    const auto exeDir = ExecutableDir();
    std::error_code ec;
    if (std::filesystem::is_directory(exeDir / "resources", ec)) return exeDir / "resources";
    return exeDir / ".." / "share" / "tiliora" / "resources";
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    if (!IsSafeRelative(path)) return std::nullopt;
    static constexpr std::array<const char*, 8> kExtensions{"",     ".json", ".xml", ".txt",
                                                            ".svg", ".ogg",  ".wav", ".ttf"};
    const auto base = Root() / std::filesystem::path(path);
    std::error_code ec;
    // The bare path comes first, so an exact name wins. The += extends the last component, giving
    // "Levels/list.json" for "Levels/list", where / would name a child of it.
    for (const char* ext : kExtensions) {
        auto candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string Resources::LoadText(std::string_view path) {
    const auto file = Find(path);
    if (!file) throw ResourceNotFound(std::string(path));
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw ResourceNotFound(std::string(path));
    std::ostringstream text;
    // An empty file inserts nothing and sets failbit on text, but str() still gives an empty
    // string.
    text << in.rdbuf();
    return std::move(text).str();
}

} // namespace engine
