// Renderer: draws a draw list on an SDL renderer (a window's, or the software one of an off-screen frame).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/CanvasSpace.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Vertex;

namespace engine {

class FontLibrary;

struct DrawStats {
    int drawCalls = 0;         // SDL drawing calls, the clear included
    int images = 0;            // image commands drawn
    int texts = 0;             // text commands drawn
    int particles = 0;         // particles drawn
    int spritesRasterised = 0; // SVG rasterisations this frame
    int textsRasterised = 0;   // text rasterisations this frame
};

// Images: a sprite rasterised at the pixel size it covers and copied 1:1 (so
// edges stay sharp), or nine-sliced when the manifest gives borders (corners at
// canvas scale, middles stretched); a horizontal fill shows the left part of
// the sprite, a radial fill a clockwise sector from the top. An empty sprite name
// fills the rectangle with the colour; an unknown sprite fills it magenta.
// Texts: rasterised white at the pixel size they cover, tinted when drawn.
class Renderer {
public:
    Renderer(SDL_Renderer* renderer, FontLibrary& fonts, SpriteManifest sprites);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears to `background` and draws the list; the caller presents. With `bands`, a
    // frame wider than its view first gets `bandSprite` in its side bands (DrawBands).
    void Draw(const DrawList& list, Color background, const CanvasSpace* bands = nullptr,
              std::string_view bandSprite = {});
    // The side bands of a frame wider than the view: `sprite`, then every image of the
    // list that covers the whole view outside any clip (a backdrop stretched over the
    // canvas, a popup's dimming, a fade), each at the view's size (so a backdrop shares
    // its raster) and mirrored at the view's edges so the picture runs on across the
    // seam, then alternately mirrored out to the frame's edges; a plain colour fills
    // the bands. Over it all, a shade deepening towards the frame's edges. Draws nothing
    // when the view fills the frame.
    void DrawBands(const DrawList& list, const CanvasSpace& space, std::string_view sprite);
    // Whether the command is an image over the whole view (what DrawBands carries on).
    static bool CoversView(const DrawCommand& cmd, const CanvasSpace& space);
    // The pixels of the view each command may touch, one entry per command: its
    // drawing's bounds, widened a little for rounding and filtering (a clip's is its
    // rectangle, a PopClip's empty). Rasterises what drawing would, so it costs
    // nothing more when the frame is then drawn.
    void Measure(const DrawList& list, std::vector<PixelRect>& footprints);
    // Draws the list only inside `parts` (with the footprints Measure gave): each part
    // is filled with the background, then every command that touches it is drawn,
    // clipped to it. The pixels outside keep the last frame's picture.
    void DrawParts(const DrawList& list, const std::vector<PixelRect>& footprints, const std::vector<PixelRect>& parts,
                   Color background);
    // The resting layer: the first `count` commands drawn once into a texture of the
    // view's size, so parts drawn later copy it and draw only the commands after it
    // (a dragged piece over a board that stays still). False when the renderer cannot
    // draw into a texture. The caller restores the target's view afterwards.
    bool BuildLayer(const DrawList& list, size_t count, int width, int height, Color background);
    void DropLayer();
    size_t LayerCount() const { return layerCount_; }
    bool HasLayer() const { return layer_ != nullptr; }
    // Draws the parts of the layer that changed, from the first `count` commands of
    // this frame's list, which the layer then holds.
    bool UpdateLayer(const DrawList& list, const std::vector<PixelRect>& footprints, size_t count,
                     const std::vector<PixelRect>& parts, Color background);
    // DrawParts on the layer: each part is the layer's pixels, then the commands after it.
    void DrawPartsOnLayer(const DrawList& list, const std::vector<PixelRect>& footprints,
                          const std::vector<PixelRect>& parts);
    const DrawStats& Stats() const { return stats_; }

    SDL_Renderer* Sdl() const { return renderer_; }
    SpriteCache& Sprites() { return sprites_; }
    TextCache& Texts() { return texts_; }
    FontLibrary& Fonts() { return fonts_; }

private:
    void DrawImage(const DrawCommand& cmd);
    void DrawSliced(const DrawCommand& cmd, const SpriteCache::Info& info, Vec2 min, Vec2 max);
    void DrawText(const DrawCommand& cmd);
    void DrawParticle(const DrawCommand& cmd);
    SDL_Texture* SoftDot();
    void FillRect(const Affine2& m, Vec2 min, Vec2 max, Color color);
    // Copies src (texels) of the texture onto the local rectangle. pixelExact: the
    // texture was made for this size, so it is copied at its own size to the
    // nearest pixel instead of being stretched to the rounded corners.
    void CopyQuad(SDL_Texture* texture, const SDL_Rect& src, const Affine2& m, Vec2 min, Vec2 max, Color color,
                  bool pixelExact);
    // Copies the texture at its own size with its top-left at pixel (x, y).
    void CopyUpright(SDL_Texture* texture, int x, int y, int w, int h, Color color);
    void Radial(SDL_Texture* texture, const Affine2& m, Vec2 min, Vec2 max, Color color, float amount);
    void PushClip(const DrawCommand& cmd);
    void PopClip();
    void BeginStats();
    void EndStats();
    void DrawCommandOf(const DrawCommand& cmd);
    // The clip in force: the innermost mask, else the part being drawn; false for none.
    bool CurrentClip(SDL_Rect& out) const;
    void SetClip(const SDL_Rect* rect);
    // While measuring, drawing only widens these bounds.
    void Touch(float x0, float y0, float x1, float y1);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    SpriteCache sprites_;
    TextCache texts_;
    DrawStats stats_;
    static constexpr int kSoftDotSize = 64;
    SDL_Texture* softDot_ = nullptr;
    std::vector<SDL_Vertex> vertices_; // kept between frames so a fill allocates nothing
    std::vector<int> indices_;
    struct ClipRect {
        int x, y, w, h;
    };
    std::vector<ClipRect> clips_;
    bool hasPart_ = false; // drawing inside one part (DrawParts)
    ClipRect part_{0, 0, 0, 0};
    bool measuring_ = false;
    SDL_Texture* layer_ = nullptr;
    size_t layerCount_ = 0;
    int layerWidth_ = 0, layerHeight_ = 0;
    void DrawPartsFrom(const DrawList& list, const std::vector<PixelRect>& footprints,
                       const std::vector<PixelRect>& parts, Color background, bool onLayer, size_t end);
    float touchX0_ = 0, touchY0_ = 0, touchX1_ = 0, touchY1_ = 0;
    int64_t spritesBefore_ = 0, textsBefore_ = 0;
};

} // namespace engine
