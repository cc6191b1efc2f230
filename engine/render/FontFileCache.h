// FontFileCache: fontconfig's answers for the font manifest's patterns kept on disk, so a start after the first does not start fontconfig.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/FontLocator.h"

namespace engine {

// One file, <folder>/matches, holding for each pattern asked the font file fontconfig
// chose (with its face index, family, size and modification time), or that it found
// none, together with what fontconfig's answers depend on: the times and sizes of its
// configuration, font and cache folders (FontLocator::StatePaths) and the environment
// it reads. An answer is used only while all of that is as recorded and its font file
// still has the recorded size and time; installing or removing a font (fc-cache
// rewrites its cache folder) or editing the configuration sends every question back
// to fontconfig. A file that does not read back whole, or a stale answer, is said in
// the log, ignored and written again. The file is replaced by rename; a folder that
// cannot be written is said once and only costs the lookups. It may be deleted at
// any time. Main thread only, like the fonts.
class FontFileCache {
public:
    // Empty folder: nothing kept, every question goes to fontconfig. No locator: fontconfig's.
    explicit FontFileCache(std::filesystem::path folder = {}, std::unique_ptr<FontLocator> locator = nullptr);

    // $XDG_CACHE_HOME/tiliora/fonts, or ~/.cache/tiliora/fonts; empty without either.
    static std::filesystem::path DefaultFolder();

    bool Enabled() const { return !folder_.empty(); }
    std::filesystem::path File() const { return folder_ / "matches"; }

    // What FontLocator::Match answers, from the file when it still holds.
    std::optional<FontFace> Match(std::string_view pattern, bool anyFamily = false);
    // Writes the file when answers were learnt since it was read or last written.
    void Save();

    int64_t Hits() const { return hits_; }
    // Questions that went to fontconfig.
    int64_t Lookups() const { return lookups_; }

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Answer {
        std::optional<FontFace> face;
        Stamp file; // of face->file when it was chosen
    };
    using Key = std::pair<std::string, bool>; // pattern, anyFamily

    static Stamp StampOf(const std::filesystem::path& path);
    static std::vector<std::pair<std::string, std::string>> Environment();
    void Read();
    bool Parse(const std::string& text, std::string& problem);
    std::string Serialise();

    std::filesystem::path folder_;
    std::unique_ptr<FontLocator> locator_;
    std::map<Key, Answer> answers_;
    bool read_ = false;
    bool dirty_ = false;
    bool writable_ = true;
    int64_t hits_ = 0;
    int64_t lookups_ = 0;
};

} // namespace engine
