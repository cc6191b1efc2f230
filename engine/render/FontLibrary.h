// FontLibrary: the game's fonts resolved through fontconfig, opened at each pixel size, laying out and rasterising text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/FontFileCache.h"
#include "engine/render/FontLocator.h"
#include "engine/render/FontManifest.h"
#include "engine/render/StringHash.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// A font resource ("Fonts/Skranji") resolves, once, to a list of faces: its own
// font (the first installed pattern of the manifest), then the manifest's
// fallback fonts. A font that is not installed, or not in the manifest, gets the
// default font with one warning; only when fontconfig knows no font at all (or is
// not there, and the font cache does not know the answers) is text left undrawn
// (one error line). Nothing here throws on bad fonts. fontconfig is asked through
// the font cache, so a start that finds every answer there does not start it.
//
// Sizes are pixels; as the TextMeasurer, one canvas unit counts as one pixel.
class FontLibrary : public TextMeasurer {
public:
    explicit FontLibrary(FontManifest manifest, FontFileCache cache = FontFileCache());
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The manifest in the resource folder (Fonts/manifest.json).
    static FontManifest ManifestFromResources();

    // Face indices for the resource; empty when there is no font at all.
    const std::vector<int>& Faces(std::string_view resource);
    const FontFace& Face(int face) const { return faces_[static_cast<size_t>(face)].face; }
    // The face at a pixel size, or null when its file cannot be opened.
    TTF_Font* Font(int face, int pixelSize);

    TextLayout Layout(std::string_view resource, int pixelSize, std::string_view text, int wrapWidth, float lineSpacing,
                      bool balance = true);
    // White text on a transparent 32-bit surface (the caller frees it), each line
    // placed by the horizontal part of `align` and, with `underline`, underlined
    // along its own width; null for an empty layout.
    SDL_Surface* Render(const TextLayout& layout, std::string_view text, TextAlign align, bool underline = false);

    Vec2 Measure(std::string_view font, int size, std::string_view text, float wrapWidth, float lineSpacing) override;
    std::vector<MeasuredLine> LayOutLines(std::string_view font, int size, std::string_view text, float wrapWidth,
                                          float lineSpacing, int align, bool balance) override;

    int OpenFonts() const { return static_cast<int>(open_.size()); }
    const FontFileCache& Cache() const { return cache_; }

private:
    struct LoadedFace {
        FontFace face;
        std::vector<char> bytes;
        bool tried = false;
        bool broken = false;
    };
    struct OpenFont {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };

    int AddFace(const FontFace& face);
    int DefaultFace();
    std::vector<int> Resolve(std::string_view resource);

    FontManifest manifest_;
    FontFileCache cache_;
    std::vector<LoadedFace> faces_;
    std::unordered_map<std::string, std::vector<int>, StringHash, std::equal_to<>> chains_;
    std::vector<int> fallbackFaces_;
    bool fallbackResolved_ = false;
    int defaultFace_ = -2; // -2: not looked up yet; -1: none
    std::map<uint64_t, OpenFont> open_;
    uint64_t useCounter_ = 0;
    bool ttfReady_ = false;
};

} // namespace engine
