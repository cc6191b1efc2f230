// TempDir: a fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testing {

class TempDir {
public:
    // Made under the system's temporary folder ($TMPDIR or /tmp) as
    // <prefix>-XXXXXX; throws std::runtime_error when it cannot be made.
    explicit TempDir(std::string_view prefix = "tiliora-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside the folder; nothing is created.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file as bytes ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file with these bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace engine::testing
