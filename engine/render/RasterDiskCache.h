// RasterDiskCache: rasterised sprites kept on disk between runs, so a start after the first copies pixels instead of rasterising SVG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

// One file per rasterisation, named by a hash of its key and holding the key itself:
// the exact SVG text that was rasterised (content, colour parameters, pixel size), so
// an entry is only ever used for the very same picture, and a changed sprite or a new
// size simply makes a new entry. An entry that does not read back whole (cut short,
// scribbled over, another key under the same name) is ignored and written again. The
// folder may be deleted at any time. A folder that cannot be written is said once in
// the log and the game rasterises as before.
class RasterDiskCache {
public:
    // Empty: a cache that keeps nothing.
    explicit RasterDiskCache(std::filesystem::path folder = {});

    // $XDG_CACHE_HOME/tiliora/sprites, or ~/.cache/tiliora/sprites; empty without either.
    static std::filesystem::path DefaultFolder();

    bool Enabled() const { return !folder_.empty(); }
    const std::filesystem::path& Folder() const { return folder_; }

    // A new ARGB8888 surface of width x height from the entry for `key` (the caller
    // frees it), or null when there is none that reads back whole.
    SDL_Surface* Load(std::string_view key, int width, int height);
    // The entry's pixels into `pixels` (rows `pitch` bytes apart); false, with the
    // memory's content undefined, when there is none that reads back whole. What a
    // texture's own memory is filled from, with nothing in between.
    bool Read(std::string_view key, int width, int height, void* pixels, int pitch);
    // Writes the entry for `key` (ARGB8888 pixels); a failure is logged once.
    void Store(std::string_view key, const SDL_Surface& surface);

    int64_t Hits() const { return hits_; }
    int64_t Stored() const { return stored_; }

    // Entries far beyond any sprite are neither written nor read.
    static constexpr int kMaxSide = 4096;

private:
    std::filesystem::path EntryPath(std::string_view key) const;

    std::filesystem::path folder_;
    bool writable_ = true;
    bool folderMade_ = false;
    int64_t hits_ = 0;
    int64_t stored_ = 0;
};

} // namespace engine
