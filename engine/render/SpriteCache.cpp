// SpriteCache: loading SVG text once per name, rasterising per size, and the budget.
#include "engine/render/SpriteCache.h"

#include <algorithm>
#include <fstream>

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/render/RasterDiskCache.h"

namespace engine {
namespace {

// Turns sprite names into SDL textures in two stages: the SVG is read and prepared once per name,
// then a texture is made for each size and turn asked for. A lookup that finds no matching texture
// builds the sized document, tries the disk cache if one is set, and otherwise rasterises.
// Textures belong to the cache and are only lent to callers, until EndFrame or Clear destroys
// them. Each use stamps a texture with the current frame number, which EndFrame relies on to
// choose what to drop.
constexpr const char* kFallbackNote = "; drawn as a magenta box";

// Counts four bytes per pixel, so 512 x 256 gives 524288. The casts come before the multiplication
// so that it is not done in int.
size_t BytesOf(const SpriteCache::Texture& t) {
    return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}

} // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, SpriteManifest manifest)
    : renderer_(renderer), manifest_(std::move(manifest)) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // A reported limit of 0 means the renderer states none, so the default stays. Both axes
        // share one limit, the smaller of the two.
        if (info.max_texture_width > 0) maxTextureSize_ = std::min(maxTextureSize_, info.max_texture_width);
        if (info.max_texture_height > 0) maxTextureSize_ = std::min(maxTextureSize_, info.max_texture_height);
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

// Must run while the SDL renderer still exists, because destroying a renderer frees its textures
// too.
SpriteCache::~SpriteCache() { Clear(); }

// The record is inserted before anything can fail, so a failed name is found again as unusable and
// is neither reread nor logged twice. References to records stay valid as the map grows.
SpriteCache::Record& SpriteCache::Load(std::string_view name) {
    if (auto it = records_.find(name); it != records_.end()) return it->second;
    Record& record = records_[std::string(name)];
    const SpriteDefinition* def = manifest_.Find(name);
    if (!def) {
        Log::Warning("sprite \"" + std::string(name) + "\" is not in the sprite manifest" + kFallbackNote);
        return record;
    }
    const auto path = manifest_.Folder() / def->file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("sprite \"" + std::string(name) + "\": cannot read " + path.string() + kFallbackNote);
        return record;
    }
    // As long as the file, and one byte past the limit at most, which is enough for
    // SvgImage to refuse it: a huge file is never read whole, and a small one never
    // costs a megabyte of zeroed buffer.
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0, std::ios::beg);
    const size_t limit = SvgImage::MaxBytes + 1;
    // The extra byte lets the read reach the end of the file: 1000 bytes get a buffer of 1001,
    // trimmed to 1000 below. A length of zero or a failed tellg gets the full limit.
    std::string text(length > 0 ? std::min(static_cast<size_t>(length) + 1, limit) : limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets the stream's fail state, so the byte count, not the state, says how much
    // arrived.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string error;
    record.svg = SvgImage::Prepare(std::move(text), def->params, error);
    if (!record.svg) {
        Log::Warning("sprite \"" + std::string(name) + "\": " + path.string() + " is not usable (" + error + ")" +
                     kFallbackNote);
        return record;
    }
    record.usable = true;
    record.info.viewSize = record.svg->ViewSize();
    record.info.sliced = def->sliced;
    record.info.slice = def->slice;
    return record;
}

const SpriteCache::Info* SpriteCache::Find(std::string_view name) {
    Record& record = Load(name);
    return record.usable ? &record.info : nullptr;
}

SpriteCache::Texture SpriteCache::Raster(std::string_view name, int width, int height) {
    return RasterTurned(name, width, height, 0);
}

SpriteCache::Texture SpriteCache::RasterTurned(std::string_view name, int width, int height, float degrees) {
    Record& record = Load(name);
    if (!record.usable) return {};
    // Each axis is clamped on its own: with a limit of 4096, 5000 x 0 becomes 4096 x 1.
    width = std::clamp(width, 1, maxTextureSize_);
    height = std::clamp(height, 1, maxTextureSize_);
    for (Entry& e : record.entries) {
        // Compares the size asked for, not the texture's, since a turned texture can have other
        // dimensions. Degrees must match exactly, so 30 and 30.5 make two entries.
        if (e.drawnWidth == width && e.drawnHeight == height && e.degrees == degrees) {
            e.lastUsed = frame_;
            return e.texture;
        }
    }
    return Make(record, name, width, height, degrees);
}

SpriteCache::Texture SpriteCache::Make(Record& record, std::string_view name, int width, int height, float degrees) {
    int outWidth = width, outHeight = height;
    const std::string doc = degrees == 0 ? record.svg->Document(width, height)
                                         : record.svg->TurnedDocument(width, height, degrees, outWidth, outHeight);
    // Only a turned sprite can exceed the limit here, as the drawn size was clamped before the
    // turn. It gets a null texture without a warning.
    if (outWidth > maxTextureSize_ || outHeight > maxTextureSize_) return {};
    SDL_Texture* texture = disk_ ? FromDisk(doc, outWidth, outHeight) : nullptr;
    if (!texture) {
        SDL_Surface* surface = SvgImage::RasteriseDocument(doc, outWidth, outHeight);
        // Stored under the full document text, the same key FromDisk reads with.
        if (surface && disk_) disk_->Store(doc, *surface);
        texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
    }
    if (!texture) {
        // One warning per sprite, whatever the size. The failure itself is not kept, so the next
        // request tries again.
        if (!record.warnedRaster) {
            record.warnedRaster = true;
            Log::Warning("sprite \"" + std::string(name) + "\" could not be rasterised at " + std::to_string(width) +
                         "x" + std::to_string(height) + " (" + SDL_GetError() + ")" + kFallbackNote);
        }
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Textures filled from the disk cache count as well.
    ++rasterised_;
    Entry entry{{texture, outWidth, outHeight}, frame_, width, height, degrees};
    bytes_ += BytesOf(entry.texture);
    record.entries.push_back(entry);
    return entry.texture;
}

SDL_Texture* SpriteCache::FromDisk(const std::string& doc, int width, int height) {
    if (software_) {
        // The software renderer's texture is a surface in memory: the entry is read
        // straight into it.
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return nullptr;
        void* pixels = nullptr;
        int pitch = 0;
        bool read = false;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            // The pitch comes from the lock because SDL may pad rows beyond width * 4 bytes.
            read = disk_->Read(doc, width, height, pixels, pitch);
            SDL_UnlockTexture(texture);
        }
        if (!read) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        return texture;
    }
    // A GPU texture is filled from memory of ours, kept for the frame's next entry.
    const int pitch = width * 4;
    scratch_.resize(static_cast<size_t>(pitch) * static_cast<size_t>(height));
    if (!disk_->Read(doc, width, height, scratch_.data(), pitch)) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    // A null result sends Make on to rasterise the document instead.
    if (texture && SDL_UpdateTexture(texture, nullptr, scratch_.data(), pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture;
}

void SpriteCache::EndFrame() {
    // Only the first frames load many entries at once.
    if (!scratch_.empty()) std::vector<char>().swap(scratch_);
    while (bytes_ > budget_) {
        Record* oldestRecord = nullptr;
        size_t oldestIndex = 0;
        // Starting from the current frame with a strict comparison leaves out whatever was used in
        // it. In frame 10, entries last used in 10, 7 and 9 lose the 7 first.
        uint64_t oldest = frame_;
        for (auto& [name, record] : records_) {
            for (size_t i = 0; i < record.entries.size(); ++i) {
                if (record.entries[i].lastUsed < oldest) {
                    oldest = record.entries[i].lastUsed;
                    oldestRecord = &record;
                    oldestIndex = i;
                }
            }
        }
        if (!oldestRecord) return; // everything left is in use this frame
        Entry& e = oldestRecord->entries[oldestIndex];
        // Must precede the erase, which invalidates `e`.
        bytes_ -= BytesOf(e.texture);
        SDL_DestroyTexture(e.texture.texture);
        oldestRecord->entries.erase(oldestRecord->entries.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    }
}

// Records keep their prepared SVG, so later requests make textures again without reading the file,
// and failed names stay failed.
void SpriteCache::Clear() {
    for (auto& [name, record] : records_) {
        for (Entry& e : record.entries) SDL_DestroyTexture(e.texture.texture);
        record.entries.clear();
    }
    bytes_ = 0;
}

SpriteCache::Stats SpriteCache::GetStats() const {
    Stats stats;
    stats.rasterised = rasterised_;
    stats.bytes = bytes_;
    for (const auto& [name, record] : records_) stats.textures += static_cast<int>(record.entries.size());
    return stats;
}

} // namespace engine
