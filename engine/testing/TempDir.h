// TempDir: a fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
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

} // namespace engine::testing
