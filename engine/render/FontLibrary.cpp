// FontLibrary: resolving font resources once, keeping font files in memory, and rasterising laid-out text.
#include "engine/render/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// Turns font resource names into chains of faces and draws laid-out text with them into SDL
// surfaces. Faces resolves a name once through the manifest and the file cache; the resulting
// integers index faces_, and Font opens such a face at a pixel size on demand. Layout hands the
// chain to TextLayout, whose runs name a face and a byte range, and Render opens those faces again
// to draw the glyphs. File bytes stay in memory per face, while the fonts opened on them are
// limited by this constant and the least recently used one is closed first.
constexpr size_t kMaxOpenFonts = 48;

std::string JoinPatterns(const std::vector<std::string>& patterns) {
    std::string out;
    for (const auto& p : patterns) out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

FontLibrary::FontLibrary(FontManifest manifest, FontFileCache cache)
    : manifest_(std::move(manifest)), cache_(std::move(cache)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error(std::string("SDL_ttf did not start (") + TTF_GetError() + "); texts are not drawn");
}

FontLibrary::~FontLibrary() {
    // The fonts must be closed before TTF_Quit, and while faces_ still holds the bytes they read
    // from; members are destroyed only after this body.
    for (auto& [key, open] : open_) TTF_CloseFont(open.font);
    open_.clear();
    if (ttfReady_) TTF_Quit();
}

FontManifest FontLibrary::ManifestFromResources() {
    const auto file = Resources::Find("Fonts/manifest");
    return FontManifest::Load(file ? *file : Resources::Root() / "Fonts" / "manifest.json");
}

// A face is identified by file and index within the file, so patterns that lead to the same font
// share one entry. Entries are not removed here, which keeps the returned index usable in chains
// and font keys.
int FontLibrary::AddFace(const FontFace& face) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].face.file == face.file && faces_[i].face.index == face.index) return static_cast<int>(i);
    }
    faces_.push_back({face, {}, false, false});
    return static_cast<int>(faces_.size() - 1);
}

int FontLibrary::DefaultFace() {
    // -2 means not looked for yet, -1 means looked for and not found. Storing -1 before the search
    // makes a failure final, so the error is logged once.
    if (defaultFace_ != -2) return defaultFace_;
    defaultFace_ = -1;
    if (const auto* patterns = manifest_.Patterns(manifest_.DefaultFont())) {
        for (const auto& pattern : *patterns) {
            if (auto face = cache_.Match(pattern)) {
                defaultFace_ = AddFace(*face);
                return defaultFace_;
            }
        }
    }
    // Last resort when none of the default font's patterns matched: anyFamily is passed as true,
    // unlike in the other lookups.
    if (auto face = cache_.Match("sans-serif", true)) {
        defaultFace_ = AddFace(*face);
    } else {
        Log::Error("fontconfig finds no font at all; texts are not drawn");
    }
    return defaultFace_;
}

std::vector<int> FontLibrary::Resolve(std::string_view resource) {
    const std::string name(resource.empty() ? std::string_view(manifest_.DefaultFont()) : resource);
    int primary = -1;
    if (const auto* patterns = manifest_.Patterns(name)) {
        // Patterns are in order of preference; the first one that matches wins and the rest are
        // not asked.
        for (const auto& pattern : *patterns) {
            if (auto face = cache_.Match(pattern)) {
                primary = AddFace(*face);
                break;
            }
        }
        if (primary < 0) {
            primary = DefaultFace();
            Log::Warning("font \"" + name + "\": none of " + JoinPatterns(*patterns) +
                         " is installed; using the default font" +
                         (primary >= 0 ? " (" + Face(primary).family + ")" : std::string()));
        }
    } else {
        primary = DefaultFace();
        // The name is empty only if the manifest's default font name is empty too, and then there
        // is no name to warn about.
        if (!name.empty()) {
            Log::Warning("font \"" + name + "\" is not in the font manifest; using the default font" +
                         (primary >= 0 ? " (" + Face(primary).family + ")" : std::string()));
        }
    }
    std::vector<int> chain;
    if (primary >= 0) chain.push_back(primary);
    // The fallback list is the same for all resources, so it is looked up once and shared.
    // Patterns that match nothing are left out.
    if (!fallbackResolved_) {
        fallbackResolved_ = true;
        for (const auto& pattern : manifest_.Fallback()) {
            if (auto face = cache_.Match(pattern)) fallbackFaces_.push_back(AddFace(*face));
        }
    }
    for (int face : fallbackFaces_) {
        // Skips duplicates and keeps the primary face first: primary 3 with fallbacks 1, 3, 5
        // gives 3, 1, 5.
        if (std::find(chain.begin(), chain.end(), face) == chain.end()) chain.push_back(face);
    }
    return chain;
}

const std::vector<int>& FontLibrary::Faces(std::string_view resource) {
    // Chains are kept even when empty, so the warnings in Resolve come once per resource name and
    // not once per text.
    if (auto it = chains_.find(resource); it != chains_.end()) return it->second;
    auto& chain = chains_.emplace(std::string(resource), Resolve(resource)).first->second;
    // Once per resource, after all its questions: one write for the answers it learnt.
    cache_.Save();
    return chain;
}

TTF_Font* FontLibrary::Font(int face, int pixelSize) {
    if (!ttfReady_ || face < 0 || face >= static_cast<int>(faces_.size()) || pixelSize <= 0) return nullptr;
    // Face in the upper 32 bits, size in the lower: face 2 at 24 pixels gives 8589934616. Both
    // were checked above to be non-negative, so two pairs cannot share a key.
    const uint64_t key = (static_cast<uint64_t>(face) << 32) | static_cast<uint32_t>(pixelSize);
    if (auto it = open_.find(key); it != open_.end()) {
        it->second.lastUsed = ++useCounter_;
        return it->second.font;
    }
    LoadedFace& loaded = faces_[static_cast<size_t>(face)];
    // The file is read once per face and its bytes serve every size. An unreadable or empty file
    // marks the face broken, and later calls return null without touching the disk or logging
    // again.
    if (!loaded.tried) {
        loaded.tried = true;
        std::ifstream in(loaded.face.file, std::ios::binary);
        loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        loaded.broken = loaded.bytes.empty();
        if (loaded.broken) Log::Warning("font file cannot be read: " + loaded.face.file);
    }
    if (loaded.broken) return nullptr;
    // SDL does not copy this memory, so the bytes must stay in place as long as a font opened on
    // them. The 1 in the next call hands the stream to SDL_ttf, which closes it.
    SDL_RWops* rw = SDL_RWFromConstMem(loaded.bytes.data(), static_cast<int>(loaded.bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, loaded.face.index) : nullptr;
    if (!font) {
        // A failure at one size rules out the face for all sizes not already open.
        loaded.broken = true;
        Log::Warning("font file cannot be opened: " + loaded.face.file + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Making room may close a font returned by an earlier call, so callers should use the pointer
    // at once and not keep it across another call. The new font is added after this step and
    // cannot be the one evicted.
    if (open_.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(open_.begin(), open_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
    open_[key] = {font, ++useCounter_};
    return font;
}

TextLayout FontLibrary::Layout(std::string_view resource, int pixelSize, std::string_view text, int wrapWidth,
                               float lineSpacing, bool balance) {
    return TextLayout::Build(*this, Faces(resource), pixelSize, text, wrapWidth, lineSpacing, balance);
}

// `text` must be the string the layout was built from, because runs hold byte offsets into it. The
// caller owns the returned surface; null means an empty layout or a failed allocation.
SDL_Surface* FontLibrary::Render(const TextLayout& layout, std::string_view text, TextAlign align, bool underline) {
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    // Transparent white, so the blended edges of the glyphs stay white rather
    // than darkening towards a black background.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    const bool right = align == TextAlign::TopRight || align == TextAlign::Right || align == TextAlign::BottomRight;
    const bool left = align == TextAlign::TopLeft || align == TextAlign::Left || align == TextAlign::BottomLeft;
    std::string piece;
    int baseline = layout.ascent;
    for (const TextLine& line : layout.lines) {
        // For a layout 200 wide and a line of 120 the line starts at 0 when left, 80 when right
        // and 40 when centred.
        const int lineX = left ? 0 : right ? layout.width - line.width : (layout.width - line.width) / 2;
        for (const TextRun& run : line.runs) {
            TTF_Font* font = Font(run.face, layout.pixelSize);
            // A run that cannot be drawn leaves a gap; the other runs keep their laid-out
            // positions.
            if (!font) continue;
            // Copied because SDL_ttf needs a terminated string and a run is a slice of the text;
            // the buffer is reused between runs.
            piece.assign(text.substr(run.begin, run.end - run.begin));
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.c_str(), SDL_Color{255, 255, 255, 255});
            if (!glyphs) continue;
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            // Each font's own ascent is subtracted so that runs of different fonts share a
            // baseline: baseline 40 and ascent 30 put the glyph surface at y 10.
            SDL_Rect at{lineX + run.x, baseline - TTF_FontAscent(font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surface, &at);
            SDL_FreeSurface(glyphs);
        }
        if (underline && line.width > 0) {
            // A rule a sixteenth of the size thick, a little below the baseline, kept
            // inside the surface (the descent has room for it).
            const int thick = std::max(2, layout.pixelSize / 16);
            // At 48 pixels the rule is 3 thick and starts 4 below the baseline; at 16 both values
            // are held at 2.
            const int y = std::min(baseline + std::max(2, layout.pixelSize / 10), surface->h - thick);
            SDL_Rect rule{lineX, y, line.width, thick};
            SDL_FillRect(surface, &rule, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
        }
        baseline += layout.lineAdvance;
    }
    return surface;
}

Vec2 FontLibrary::Measure(std::string_view font, int size, std::string_view text, float wrapWidth, float lineSpacing) {
    // Rounded down so that lines do not exceed the given width, but to at least 1: a width of 0.4
    // must not become 0, the value passed for no wrap width.
    const int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    const TextLayout layout = Layout(font, size, text, wrap, lineSpacing);
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

std::vector<MeasuredLine> FontLibrary::LayOutLines(std::string_view font, int size, std::string_view text,
                                                   float wrapWidth, float lineSpacing, int align, bool balance) {
    const int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0;
    const TextLayout layout = Layout(font, size, text, wrap, lineSpacing, balance);
    std::vector<MeasuredLine> out;
    // Each line is as tall as the fonts' ascent and descent; lines follow one advance apart.
    const int lineHeight =
        layout.lines.empty() ? 0 : layout.height - (static_cast<int>(layout.lines.size()) - 1) * layout.lineAdvance;
    // For three lines, an advance of 30 and a height of 85, each line is 85 - 2 * 30 = 25 tall,
    // and the tops are 0, 30 and 60.
    int top = 0;
    for (const TextLine& line : layout.lines) {
        // A line without runs gives no entry but still moves `top` on, so the result can have
        // fewer entries than the layout has lines.
        if (!line.runs.empty()) {
            const int x = align < 0 ? 0 : align > 0 ? layout.width - line.width : (layout.width - line.width) / 2;
            // The byte range runs from the start of the first run to the end of the last, and
            // position and size are in the layout's pixels.
            out.push_back({line.runs.front().begin, line.runs.back().end,
                           Vec2(static_cast<float>(x), static_cast<float>(top)),
                           Vec2(static_cast<float>(line.width), static_cast<float>(lineHeight))});
        }
        top += layout.lineAdvance;
    }
    return out;
}

} // namespace engine
