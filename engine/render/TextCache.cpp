// TextCache: keyed lookup without copies on a hit, rasterising on a miss, the budget.
#include "engine/render/TextCache.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/render/FontLibrary.h"

namespace engine {
namespace {

// Keeps one texture per distinct text request, so drawing the same text again costs only a lookup.
// On a miss, Get lays out and renders the text through the font library, uploads it and adds its
// size to a running byte count. Get stamps entries with the current frame number, which BeginFrame
// advances, and EndFrame uses the stamps to drop the longest unused ones when over a limit. The
// cache owns the textures: one returned by Get is valid until EndFrame drops it or Clear runs.
size_t Mix(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Leaves out balance and underline, so keys differing only in those collide and KeyEqual tells
// them apart. The same goes for size 16 with wrap 0 and size 15 with wrap 31, which both give 496.
size_t HashOf(std::string_view font, std::string_view text, int px, int wrap, TextAlign align, float spacing) {
    size_t h = std::hash<std::string_view>{}(text);
    h = Mix(h, std::hash<std::string_view>{}(font));
    h = Mix(h, static_cast<size_t>(px) * 31 + static_cast<size_t>(wrap));
    h = Mix(h, static_cast<size_t>(align));
    h = Mix(h, std::hash<float>{}(spacing));
    return h;
}

size_t BytesOf(const TextCache::Texture& t) { return static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4; }

} // namespace

// Both overloads must go through HashOf: a Key and a StoredKey with the same content need the same
// hash, or lookups by Key would miss.
size_t TextCache::KeyHash::operator()(const Key& k) const {
    return HashOf(k.font, k.text, k.pixelSize, k.wrapWidth, k.align, k.lineSpacing);
}
size_t TextCache::KeyHash::operator()(const StoredKey& k) const {
    return HashOf(k.font, k.text, k.pixelSize, k.wrapWidth, k.align, k.lineSpacing);
}
bool TextCache::KeyEqual::operator()(const StoredKey& a, const StoredKey& b) const {
    return a.pixelSize == b.pixelSize && a.wrapWidth == b.wrapWidth && a.align == b.align &&
           a.lineSpacing == b.lineSpacing && a.balance == b.balance && a.underline == b.underline && a.font == b.font &&
           a.text == b.text;
}
bool TextCache::KeyEqual::operator()(const Key& a, const StoredKey& b) const {
    return a.pixelSize == b.pixelSize && a.wrapWidth == b.wrapWidth && a.align == b.align &&
           a.lineSpacing == b.lineSpacing && a.balance == b.balance && a.underline == b.underline && a.font == b.font &&
           a.text == b.text;
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}

// Has to run while the renderer still exists, since destroying an SDL renderer frees its textures
// too.
TextCache::~TextCache() { Clear(); }

TextCache::Texture TextCache::Get(const Key& key) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    Texture texture;
    const TextLayout layout =
        fonts_.Layout(key.font, key.pixelSize, key.text, key.wrapWidth, key.lineSpacing, key.balance);
    if (SDL_Surface* surface = fonts_.Render(layout, key.text, key.align, key.underline)) {
        texture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        texture.width = surface->w;
        texture.height = surface->h;
        SDL_FreeSurface(surface);
        if (texture.texture) {
            SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.texture, SDL_ScaleModeLinear);
        } else {
            // Back to 0 x 0, so no bytes are counted for a missing texture.
            texture = {};
        }
    }
    ++rasterised_;
    bytes_ += BytesOf(texture);
    entries_.emplace(StoredKey{std::string(key.font), std::string(key.text), key.pixelSize, key.wrapWidth, key.align,
                               key.lineSpacing, key.balance, key.underline},
                     Entry{texture, frame_});
    return texture;
}

void TextCache::EndFrame() {
    constexpr size_t kMaxEntries = 4096;
    const auto over = [&] { return bytes_ > budget_ || entries_.size() > kMaxEntries; };
    if (!over()) return;
    std::vector<std::pair<uint64_t, const StoredKey*>> old;
    for (const auto& [key, entry] : entries_) {
        // Texts used in this frame are spared, even if the cache then stays over its limits.
        // EndFrame must therefore come before the next BeginFrame, which would make them look old.
        if (entry.lastUsed < frame_) old.emplace_back(entry.lastUsed, &key);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, key] : old) {
        if (!over()) break;
        // The key pointers stay good while other entries are erased, because an unordered_map does
        // not move its elements.
        auto it = entries_.find(*key);
        bytes_ -= BytesOf(it->second.texture);
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        entries_.erase(it);
    }
}

void TextCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    }
    entries_.clear();
    bytes_ = 0;
}

} // namespace engine
