// SpriteCache: sprite textures rasterised from SVG at the pixel size they are drawn at, kept while they are used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/SpriteManifest.h"
#include "engine/render/StringHash.h"
#include "engine/render/SvgImage.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class RasterDiskCache;

// A sprite is rasterised once per pixel size it is drawn at, so a window of
// another scale (or a node scaled up) gets sharp edges rather than a stretched
// bitmap. Textures not used for a while go once the cache holds more than its
// budget; those used in the current frame never go.
//
// A name that is not in the manifest, or whose SVG cannot be read, has no
// texture: the renderer draws a magenta box and this cache logs one warning per
// name.
class SpriteCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    struct Info {
        Vec2 viewSize; // of the SVG's view box
        bool sliced = false;
        std::array<float, 4> slice{0, 0, 0, 0}; // left, top, right, bottom in view-box units
    };
    struct Stats {
        int64_t rasterised = 0; // rasterisations since the cache was made
        int textures = 0;       // held now
        size_t bytes = 0;       // of the held textures
    };

    SpriteCache(SDL_Renderer* renderer, SpriteManifest manifest);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The sprite's shape, or null when it cannot be drawn (logged once per name).
    const Info* Find(std::string_view name);
    // The sprite rasterised at exactly width x height pixels (clamped to what the
    // renderer can hold); a null texture when it cannot be drawn.
    Texture Raster(std::string_view name, int width, int height);
    // The sprite drawn width x height and turned by `degrees` (clockwise, on screen)
    // about its middle, in a texture just holding it; null when it cannot be drawn.
    Texture RasterTurned(std::string_view name, int width, int height, float degrees);

    const SpriteManifest& Manifest() const { return manifest_; }
    // Rasterisations are looked up there first and kept there (null: none).
    void SetDiskCache(RasterDiskCache* disk) { disk_ = disk; }
    // Frame bookkeeping: what is used between BeginFrame and EndFrame stays;
    // EndFrame lets go of the oldest others while over the budget.
    void BeginFrame() { ++frame_; }
    void EndFrame();
    void SetBudget(size_t bytes) { budget_ = bytes; }
    void Clear();
    Stats GetStats() const;
    int64_t Rasterised() const { return rasterised_; }

private:
    struct Entry {
        Texture texture;
        uint64_t lastUsed = 0;
        int drawnWidth = 0, drawnHeight = 0; // before the turn
        float degrees = 0;
    };
    struct Record {
        bool usable = false;
        bool warnedRaster = false;
        Info info;
        std::optional<SvgImage> svg;
        std::vector<Entry> entries;
    };

    Record& Load(std::string_view name);
    Texture Make(Record& record, std::string_view name, int width, int height, float degrees);
    // A texture filled from the disk cache's entry for `doc`, or null.
    SDL_Texture* FromDisk(const std::string& doc, int width, int height);

    SDL_Renderer* renderer_;
    bool software_ = false;     // SDL's own renderer: a texture's pixels are plain memory
    std::vector<char> scratch_; // a cache entry's pixels on their way to a GPU texture
    SpriteManifest manifest_;
    RasterDiskCache* disk_ = nullptr;
    std::unordered_map<std::string, Record, StringHash, std::equal_to<>> records_;
    uint64_t frame_ = 1;
    size_t budget_ = size_t{192} << 20;
    size_t bytes_ = 0;
    int64_t rasterised_ = 0;
    int maxTextureSize_ = 4096;
};

} // namespace engine
