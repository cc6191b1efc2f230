// TextCache: text rasterised once per string, font, pixel size, wrap width and alignment, kept while it is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/Text.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontLibrary;

// Textures hold white text; colour and opacity are applied when drawing, so a
// text that only fades or changes colour is never rasterised again.
class TextCache {
public:
    struct Texture {
        SDL_Texture* texture = nullptr; // null for a text with nothing to show
        int width = 0;
        int height = 0;
    };
    struct Key {
        std::string_view font;
        std::string_view text;
        int pixelSize = 0;
        int wrapWidth = 0; // pixels; 0 for no wrapping
        TextAlign align = TextAlign::Center;
        float lineSpacing = 1;
        bool balance = true;
        bool underline = false;
    };

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    Texture Get(const Key& key);

    void BeginFrame() { ++frame_; }
    void EndFrame(); // lets go of the oldest unused texts while over the budget
    void SetBudget(size_t bytes) { budget_ = bytes; }
    void Clear();
    int64_t Rasterised() const { return rasterised_; }
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    struct StoredKey {
        std::string font;
        std::string text;
        int pixelSize;
        int wrapWidth;
        TextAlign align;
        float lineSpacing;
        bool balance;
        bool underline;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& k) const;
        size_t operator()(const StoredKey& k) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const StoredKey& a, const StoredKey& b) const;
        bool operator()(const Key& a, const StoredKey& b) const;
        bool operator()(const StoredKey& a, const Key& b) const { return (*this)(b, a); }
    };
    struct Entry {
        Texture texture;
        uint64_t lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::unordered_map<StoredKey, Entry, KeyHash, KeyEqual> entries_;
    uint64_t frame_ = 1;
    size_t budget_ = size_t{64} << 20;
    size_t bytes_ = 0;
    int64_t rasterised_ = 0;
};

} // namespace engine
