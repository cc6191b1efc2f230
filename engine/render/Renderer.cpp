// Renderer: the geometry of each command on SDL's renderer (axis-aligned copies, rotated copies, triangles).
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/render/FontLibrary.h"
#include "engine/ui/FillGeometry.h"

namespace engine {
namespace {

constexpr Color kMissingSprite{1, 0, 1, 1};

// Clamps before scaling, so a value outside 0..1 cannot wrap round in the byte: 1.2 gives 255, and
// 0.5 gives 127.5, rounded to 128. An alpha below about 0.002 becomes 0, which the drawing methods
// take as nothing to draw.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Looks only at the off-diagonal terms, so a mirrored matrix still counts as aligned while a
// quarter turn does not. Aligned pictures land on whole pixels; the others go through the turned
// paths.
bool AxisAligned(const Affine2& m) { return std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f; }

// The length of the canvas's x axis once transformed, in pixels per canvas unit. It has no sign,
// so mirroring has to be read from the matrix itself, as CopyQuad does.
float ScaleX(const Affine2& m) { return std::hypot(m.a, m.b); }
float ScaleY(const Affine2& m) { return std::hypot(m.c, m.d); }

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Drops the vertical half of an alignment. The text cache is asked with this result, so TopLeft
// and BottomLeft text share one texture; the vertical half matters only when DrawText places it.
TextAlign Horizontal(TextAlign align) {
    switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Left:
    case TextAlign::BottomLeft: return TextAlign::Left;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight: return TextAlign::Right;
    default: return TextAlign::Center;
    }
}

} // namespace

// The SDL renderer is borrowed: the destructor frees the soft dot and the layer but not the
// renderer. Destroying an SDL renderer frees its textures too, so this object has to go first.
Renderer::Renderer(SDL_Renderer* renderer, FontLibrary& fonts, SpriteManifest sprites)
    : renderer_(renderer), fonts_(fonts), sprites_(renderer, std::move(sprites)), texts_(renderer, fonts) {}

Renderer::~Renderer() {
    if (softDot_) SDL_DestroyTexture(softDot_);
    DropLayer();
}

// Setting the count to 0 along with the pointer keeps the two in step: DrawPartsFrom then starts
// at the first command over a plain background.
void Renderer::DropLayer() {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = nullptr;
    layerCount_ = 0;
}

// Draws the first `count` commands into a texture that DrawPartsFrom can later copy back in place
// of running them again. The size has to be the view's, because parts are copied from the same
// coordinates they are drawn to. Bad arguments return false and leave an earlier layer as it was;
// a size change, or a texture that cannot become the target, drops it.
bool Renderer::BuildLayer(const DrawList& list, size_t count, int width, int height, Color background) {
    if (count == 0 || count > list.size() || width <= 0 || height <= 0) return false;
    if (layer_ && (layerWidth_ != width || layerHeight_ != height)) DropLayer();
    if (!layer_) {
        layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!layer_) return false;
        layerWidth_ = width;
        layerHeight_ = height;
    }
    if (SDL_SetRenderTarget(renderer_, layer_) != 0) {
        DropLayer();
        return false;
    }
    // Drawing the layer goes through the ordinary draw methods, which count their work. The
    // figures are put back below, so they go on describing the last frame.
    const DrawStats kept = stats_;
    clips_.clear();
    hasPart_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    for (size_t i = 0; i < count; ++i) DrawCommandOf(list[i]);
    while (!clips_.empty()) PopClip();
    SDL_SetRenderTarget(renderer_, nullptr);
    stats_ = kept;
    layerCount_ = count;
    return true;
}

// The empty background is used only when there is no usable layer; the parts are then filled with
// a default Color and the whole list is run.
void Renderer::DrawPartsOnLayer(const DrawList& list, const std::vector<PixelRect>& footprints,
                                const std::vector<PixelRect>& parts) {
    DrawPartsFrom(list, footprints, parts, {}, true, list.size());
}

// Repaints the given parts of the existing layer instead of building it anew. Pixels outside
// `parts` stay, so the parts have to cover everything that differs between the commands the layer
// held and the first `count` of this list. False means the layer was not updated, and a failed
// switch of target also drops it.
bool Renderer::UpdateLayer(const DrawList& list, const std::vector<PixelRect>& footprints, size_t count,
                           const std::vector<PixelRect>& parts, Color background) {
    if (!layer_ || count == 0 || count > list.size()) return false;
    if (SDL_SetRenderTarget(renderer_, layer_) != 0) {
        DropLayer();
        return false;
    }
    const DrawStats kept = stats_;
    // `onLayer` is false because the layer is the render target here and cannot be copied onto
    // itself. The call resets the statistics as well, hence the copy taken above.
    DrawPartsFrom(list, footprints, parts, background, false, count);
    SDL_SetRenderTarget(renderer_, nullptr);
    stats_ = kept;
    layerCount_ = count;
    return true;
}

// The caches' Rasterised() figures are running totals, so the values at the start are remembered
// and EndStats subtracts them: 120 before and 123 after means 3 in this frame. Each call needs its
// EndStats, which also closes the frame opened in both caches.
void Renderer::BeginStats() {
    stats_ = {};
    sprites_.BeginFrame();
    texts_.BeginFrame();
    spritesBefore_ = sprites_.Rasterised();
    textsBefore_ = texts_.Rasterised();
}

void Renderer::EndStats() {
    sprites_.EndFrame();
    texts_.EndFrame();
    stats_.spritesRasterised = static_cast<int>(sprites_.Rasterised() - spritesBefore_);
    stats_.textsRasterised = static_cast<int>(texts_.Rasterised() - textsBefore_);
}

// The one way from a command to its drawing, shared by whole frames, parts, the layer and
// measuring. Measure handles the clip commands itself and sends only the others here.
void Renderer::DrawCommandOf(const DrawCommand& cmd) {
    switch (cmd.op) {
    case DrawOp::Image: DrawImage(cmd); break;
    case DrawOp::Text: DrawText(cmd); break;
    case DrawOp::Particle: DrawParticle(cmd); break;
    case DrawOp::PushClip: PushClip(cmd); break;
    case DrawOp::PopClip: PopClip(); break;
    }
}

// Draws the whole list from nothing. Clips and the part left by earlier work are forgotten first,
// so nothing is cut by them. Clips the list leaves open are popped at the end.
void Renderer::Draw(const DrawList& list, Color background, const CanvasSpace* bands, std::string_view bandSprite) {
    BeginStats();
    clips_.clear();
    hasPart_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bg = ToSdl(background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_); // the whole frame, bands included, whatever the view
    ++stats_.drawCalls;
    // Bands come before the commands, and DrawBands puts the view's viewport back, so the list is
    // then drawn in view coordinates.
    if (bands) DrawBands(list, *bands, bandSprite);

    for (const DrawCommand& cmd : list) DrawCommandOf(cmd);
    while (!clips_.empty()) PopClip();
    EndStats();
}

// Tells whether a command paints the whole view, so DrawBands may carry it on outside. Partial
// fills and kept aspect ratios are refused because they can leave some of the rectangle bare. With
// a view 1920 wide, a rectangle from 1.2 to 1918.9 passes, while one starting at 2 does not.
bool Renderer::CoversView(const DrawCommand& cmd, const CanvasSpace& space) {
    if (cmd.op != DrawOp::Image || cmd.fillMethod != FillMethod::None || cmd.preserveAspect) return false;
    if (!AxisAligned(cmd.transform) || cmd.color.a <= 0) return false;
    const Vec2 p0 = cmd.transform.Apply(cmd.min), p1 = cmd.transform.Apply(cmd.max);
    constexpr float kSlack = 1.5f; // rounding of a rectangle stretched over the canvas
    return std::min(p0.x, p1.x) <= kSlack && std::min(p0.y, p1.y) <= kSlack &&
           std::max(p0.x, p1.x) >= static_cast<float>(space.PixelWidth()) - kSlack &&
           std::max(p0.y, p1.y) >= static_cast<float>(space.PixelHeight()) - kSlack;
}

// Paints the strips beside the view: first the given sprite, then each view-covering command in
// list order, then the edge shade. Band rectangles are in frame pixels, so the viewport is widened
// to the whole frame and the saved one restored at the end.
void Renderer::DrawBands(const DrawList& list, const CanvasSpace& space, std::string_view sprite) {
    if (!space.HasBands()) return;
    const int view = space.PixelWidth(), height = space.PixelHeight(), left = space.ViewLeft();
    SDL_Rect saved{};
    SDL_RenderGetViewport(renderer_, &saved);
    SDL_RenderSetViewport(renderer_, nullptr);
    // Dimming and fades are translucent fills, and the shade is untextured geometry; both take
    // their blending from this renderer setting.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const PixelRect bands[2] = {space.LeftBand(), space.RightBand()};
    // One layer across both bands: a colour fills them; a sprite at the view's size is
    // mirrored next to the view, upright again beyond that, and so on to the frame's edge.
    const auto layer = [&](std::string_view name, Color color) {
        const SDL_Color c = ToSdl(color);
        if (c.a == 0) return;
        SpriteCache::Texture raster;
        if (!name.empty()) {
            raster = sprites_.Raster(name, view, height);
            if (!raster.texture) return;
            SDL_SetTextureColorMod(raster.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(raster.texture, c.a);
        }
        for (const PixelRect& band : bands) {
            if (band.Empty()) continue;
            const SDL_Rect clip{band.x, band.y, band.w, band.h};
            if (!raster.texture) {
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                SDL_RenderFillRect(renderer_, &clip);
                ++stats_.drawCalls;
                continue;
            }
            // Each copy is as wide as the view and usually reaches past the band, so the clip
            // keeps it from painting over the view.
            SDL_RenderSetClipRect(renderer_, &clip);
            const bool leftSide = band.x == 0;
            bool mirrored = true;
            // Steps outwards from the view, one view width at a time, turning the picture over at
            // each step. With a frame of 2000, a view of 400 and ViewLeft at 800, the left band
            // gets a mirrored copy at 400 and an upright one at 0, then stops at -400; the right
            // band gets 1200 mirrored and 1600 upright, then stops at 2000.
            for (int x = leftSide ? left - view : left + view; leftSide ? x + view > 0 : x < space.FrameWidth();
                 x += leftSide ? -view : view, mirrored = !mirrored) {
                const SDL_Rect dst{x, 0, view, height};
                SDL_RenderCopyEx(renderer_, raster.texture, nullptr, &dst, 0, nullptr,
                                 mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                ++stats_.drawCalls;
            }
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    };
    if (!sprite.empty()) layer(sprite, {1, 1, 1, 1});
    // What lies over the whole canvas (the view's backdrop, a popup's dimming, a fade to
    // black) runs on into the bands as well, so they darken and fade with the view.
    int depth = 0;
    // A command inside a clip may be cut short of the view's edges however large its rectangle is,
    // so only those at depth 0 are carried on.
    for (const DrawCommand& cmd : list) {
        if (cmd.op == DrawOp::PushClip) ++depth;
        if (cmd.op == DrawOp::PopClip) --depth;
        if (depth == 0 && CoversView(cmd, space)) layer(cmd.sprite, cmd.color);
    }
    // A shade deepening from none at the view (the seam is the picture's own mirror
    // line, so the pond runs on unbroken) to this at the frame's edge.
    constexpr float kEdgeShade = 0.38f;
    for (const PixelRect& band : bands) {
        if (band.Empty()) continue;
        const bool leftSide = band.x == 0;
        const float inner = static_cast<float>(leftSide ? band.x + band.w : band.x);
        const float outer = static_cast<float>(leftSide ? band.x : band.x + band.w);
        // Both ends are black and only the alpha runs, from 0 at the view to 97 (0.38 of 255) at
        // the frame's edge, interpolated by SDL between the vertices.
        const SDL_Color clear{0, 0, 0, 0}, dark{0, 0, 0, Channel(kEdgeShade)};
        const float top = 0, bottom = static_cast<float>(height);
        const SDL_Vertex v[4] = {{{inner, top}, clear, {0, 0}},
                                 {{outer, top}, dark, {0, 0}},
                                 {{outer, bottom}, dark, {0, 0}},
                                 {{inner, bottom}, clear, {0, 0}}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
        ++stats_.drawCalls;
    }
    SDL_RenderSetViewport(renderer_, &saved);
}

// Finds the pixels each command may touch by running the ordinary draw methods with `measuring_`
// set: they call Touch where they would draw, so a footprint follows the same geometry as the
// picture. A change to how something is drawn needs the same change in its measuring branch.
// Textures are still fetched from the caches, since their sizes count. Clips do not shrink a
// footprint, so it can be larger than what shows.
void Renderer::Measure(const DrawList& list, std::vector<PixelRect>& footprints) {
    // Measuring is not drawing: what it counts is put back afterwards.
    const DrawStats kept = stats_;
    footprints.resize(list.size());
    measuring_ = true;
    for (size_t i = 0; i < list.size(); ++i) {
        const DrawCommand& cmd = list[i];
        if (cmd.op == DrawOp::PushClip) {
            footprints[i] = {cmd.clipX, cmd.clipY, std::max(cmd.clipW, 0), std::max(cmd.clipH, 0)};
            continue;
        }
        if (cmd.op == DrawOp::PopClip) {
            footprints[i] = {};
            continue;
        }
        // Starts inside out, so the first Touch sets all four sides. A command that touches
        // nothing, such as one with zero alpha, leaves it inside out and gets an empty footprint.
        touchX0_ = touchY0_ = 1e30f;
        touchX1_ = touchY1_ = -1e30f;
        DrawCommandOf(cmd);
        if (touchX1_ < touchX0_ || touchY1_ < touchY0_) {
            footprints[i] = {};
            continue;
        }
        // Two pixels round it: rounding to whole pixels and the linear filter's reach.
        constexpr float kPad = 2;
        // A box touched from 10.4 to 50.2 becomes 8 to 53, so 45 wide. The clamp keeps the
        // conversion to int in range: even the widest result, 2e8, fits.
        const float x0 = std::clamp(std::floor(touchX0_ - kPad), -1e8f, 1e8f);
        const float y0 = std::clamp(std::floor(touchY0_ - kPad), -1e8f, 1e8f);
        const float x1 = std::clamp(std::ceil(touchX1_ + kPad), -1e8f, 1e8f);
        const float y1 = std::clamp(std::ceil(touchY1_ + kPad), -1e8f, 1e8f);
        footprints[i] = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                         static_cast<int>(y1 - y0)};
    }
    measuring_ = false;
    stats_ = kept;
}

void Renderer::DrawParts(const DrawList& list, const std::vector<PixelRect>& footprints,
                         const std::vector<PixelRect>& parts, Color background) {
    DrawPartsFrom(list, footprints, parts, background, false, list.size());
}

// Redraws only the given rectangles. For each one it sets the clip, lays down a base (the layer or
// the background) and runs the commands whose footprint meets it, in list order. Overlapping parts
// do no harm, as each starts from its own base. Footprint i must belong to command i of this same
// list; a drawing command without a footprint is skipped.
void Renderer::DrawPartsFrom(const DrawList& list, const std::vector<PixelRect>& footprints,
                             const std::vector<PixelRect>& parts, Color background, bool onLayer, size_t end) {
    // Only the number of commands is checked, not that the layer still shows this list's first
    // ones; keeping them the same is up to the caller.
    onLayer = onLayer && layer_ && layerCount_ <= list.size();
    end = std::min(end, list.size());
    // Commands already in the layer are not run again, its clip commands included. The layer
    // therefore has to end where no clip is open, or the commands after it would lose that clip.
    const size_t first = onLayer ? layerCount_ : 0;
    BeginStats();
    const SDL_Color bg = ToSdl(background);
    for (const PixelRect& part : parts) {
        if (part.Empty()) continue;
        clips_.clear();
        // Tells PushClip to cut its rectangles to the part and PopClip to fall back to the part
        // rather than to no clip at all.
        hasPart_ = true;
        part_ = {part.x, part.y, part.w, part.h};
        const SDL_Rect rect{part.x, part.y, part.w, part.h};
        SDL_RenderSetClipRect(renderer_, &rect);
        if (onLayer) {
            // The resting layer's pixels replace what was there.
            SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(layer_, 255, 255, 255);
            SDL_SetTextureAlphaMod(layer_, 255);
            SDL_RenderCopy(renderer_, layer_, &rect, &rect);
        } else {
            // A clear ignores the clip, so the part is filled instead, replacing what was there.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
            SDL_RenderFillRect(renderer_, &rect);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        }
        ++stats_.drawCalls;
        for (size_t i = first; i < end; ++i) {
            const DrawCommand& cmd = list[i];
            const bool clipOp = cmd.op == DrawOp::PushClip || cmd.op == DrawOp::PopClip;
            // Clip commands run whatever their footprint: leaving out a push would make its pop
            // remove an outer clip, and later commands would be cut wrongly.
            if (clipOp || (i < footprints.size() && footprints[i].Intersects(part))) DrawCommandOf(cmd);
        }
        while (!clips_.empty()) PopClip();
    }
    hasPart_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    EndStats();
}

// Grows the measured box. Corners may come in either order, as a mirrored transform swaps them.
void Renderer::Touch(float x0, float y0, float x1, float y1) {
    touchX0_ = std::min({touchX0_, x0, x1});
    touchY0_ = std::min({touchY0_, y0, y1});
    touchX1_ = std::max({touchX1_, x0, x1});
    touchY1_ = std::max({touchY1_, y0, y1});
}

// Gives the clip now in force: the innermost pushed one, else the part being redrawn. False means
// no clip, with `out` left alone. The part need not be applied to a pushed clip here, since
// PushClip has done so.
bool Renderer::CurrentClip(SDL_Rect& out) const {
    if (!clips_.empty()) {
        out = {clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
        return true;
    }
    if (hasPart_) {
        out = {part_.x, part_.y, part_.w, part_.h};
        return true;
    }
    return false;
}

// While measuring, the renderer's own clip is left untouched.
void Renderer::SetClip(const SDL_Rect* rect) {
    if (!measuring_) SDL_RenderSetClipRect(renderer_, rect);
}

// Picks the way to draw: no sprite is a plain colour, an unknown sprite is magenta, a sliced one
// goes to DrawSliced, a whole turned one uses a turned raster, and the rest are copied from an
// upright raster, cut to their fill.
void Renderer::DrawImage(const DrawCommand& cmd) {
    ++stats_.images;
    const Affine2& m = cmd.transform;
    Vec2 min = cmd.min, max = cmd.max;
    const float fill = std::clamp(cmd.fillAmount, 0.0f, 1.0f);

    if (cmd.sprite.empty()) {
        if (cmd.fillMethod == FillMethod::Horizontal) max.x = min.x + (max.x - min.x) * fill;
        if (cmd.fillMethod == FillMethod::Radial360 && fill < 1) {
            Radial(nullptr, m, min, max, cmd.color, fill);
        } else {
            FillRect(m, min, max, cmd.color);
        }
        return;
    }
    const SpriteCache::Info* info = sprites_.Find(cmd.sprite);
    if (!info) {
        FillRect(m, min, max, kMissingSprite.WithAlpha(cmd.color.a));
        return;
    }
    if (cmd.preserveAspect && info->viewSize.x > 0 && info->viewSize.y > 0) {
        const Vec2 size = max - min, centre = (min + max) * 0.5f;
        // The smaller ratio fits the picture inside the box, centred. A 50 x 50 sprite in a 200 x
        // 100 box has ratios 4 and 2, so it is drawn 100 x 100 with 50 spare on either side.
        const float k = std::min(size.x / info->viewSize.x, size.y / info->viewSize.y);
        const Vec2 half = info->viewSize * (k * 0.5f);
        min = centre - half;
        max = centre + half;
    }
    if (info->sliced) {
        DrawSliced(cmd, *info, min, max);
        return;
    }

    // The raster is asked for at the size it will have on screen, so the copy need not scale it. A
    // picture that rounds to no pixels is not drawn.
    const int w = Round((max.x - min.x) * ScaleX(m)), h = Round((max.y - min.y) * ScaleY(m));
    if (w <= 0 || h <= 0) return;
    const bool whole = cmd.fillMethod == FillMethod::None || fill >= 1;
    // Canvas y runs up and pixel y down, so a picture that is not mirrored has a negative
    // determinant. Mirrored and partly filled ones go on to the upright raster, where they can be
    // flipped or cut.
    if (!AxisAligned(m) && whole && m.Determinant() < 0) {
        // A turned sprite is rasterised turned (once per size and angle) and copied
        // upright, rather than turned pixel by pixel at every draw.
        const float degrees = std::round(RadToDeg(std::atan2(m.b, m.a)) * 100.0f) / 100.0f;
        const SpriteCache::Texture turned = sprites_.RasterTurned(cmd.sprite, w, h, degrees);
        if (turned.texture) {
            // The turned raster has its own width and height, so it is placed about the
            // rectangle's centre and not by a corner.
            const Vec2 centre = m.Apply((min + max) * 0.5f);
            const int x = Round(centre.x - static_cast<float>(turned.width) * 0.5f);
            const int y = Round(centre.y - static_cast<float>(turned.height) * 0.5f);
            CopyUpright(turned.texture, x, y, turned.width, turned.height, cmd.color);
            return;
        }
    }
    const SpriteCache::Texture tex = sprites_.Raster(cmd.sprite, w, h);
    if (!tex.texture) {
        FillRect(m, min, max, kMissingSprite.WithAlpha(cmd.color.a));
        return;
    }
    // The cache may answer with another size than the one asked for; the copy then has to scale to
    // the rectangle.
    const bool exact = tex.width == w && tex.height == h;
    if (cmd.fillMethod == FillMethod::Horizontal && fill < 1) {
        // The fill is cut at a whole texture column, and the rectangle is then shortened by the
        // same share so the picture is not squeezed: 0.333 of a 100-pixel texture is 33 columns,
        // drawn over 33/100 of the width.
        const int fw = Round(static_cast<float>(tex.width) * fill);
        if (fw <= 0) return;
        max.x = min.x + (max.x - min.x) * static_cast<float>(fw) / static_cast<float>(tex.width);
        CopyQuad(tex.texture, SDL_Rect{0, 0, fw, tex.height}, m, min, max, cmd.color, exact);
    } else if (cmd.fillMethod == FillMethod::Radial360 && fill < 1) {
        Radial(tex.texture, m, min, max, cmd.color, fill);
    } else {
        CopyQuad(tex.texture, SDL_Rect{0, 0, tex.width, tex.height}, m, min, max, cmd.color, exact);
    }
}

// Draws a sprite as three rows of three, with corners of fixed size and stretched middles. The
// slice holds the left, top, right and bottom borders in the sprite's own units; they are turned
// into texture pixels for the source and used as canvas units for the target.
void Renderer::DrawSliced(const DrawCommand& cmd, const SpriteCache::Info& info, Vec2 min, Vec2 max) {
    const Affine2& m = cmd.transform;
    const float sx = ScaleX(m), sy = ScaleY(m);
    // Corners keep canvas scale: the whole SVG is rasterised at the drawn scale
    // and only its middle parts are stretched.
    const SpriteCache::Texture tex =
        sprites_.Raster(cmd.sprite, std::max(1, Round(info.viewSize.x * sx)), std::max(1, Round(info.viewSize.y * sy)));
    if (!tex.texture) {
        FillRect(m, min, max, kMissingSprite.WithAlpha(cmd.color.a));
        return;
    }
    const float kx = static_cast<float>(tex.width) / info.viewSize.x;
    const float ky = static_cast<float>(tex.height) / info.viewSize.y;
    int texL = std::min(Round(info.slice[0] * kx), tex.width), texR = std::min(Round(info.slice[2] * kx), tex.width);
    int texT = std::min(Round(info.slice[1] * ky), tex.height), texB = std::min(Round(info.slice[3] * ky), tex.height);
    // Borders that overlap after rounding would make the cut positions run backwards. In a texture
    // 20 wide, borders of 12 and 12 become 12 and 8, which leaves an empty middle.
    if (texL + texR > tex.width) texR = tex.width - texL;
    if (texT + texB > tex.height) texB = tex.height - texT;

    // A rectangle smaller than its corners shrinks the corners alike.
    float l = info.slice[0], r = info.slice[2], t = info.slice[1], b = info.slice[3];
    const float width = max.x - min.x, height = max.y - min.y;
    if (l + r > width && l + r > 0) {
        // Two borders of 30 in a width of 40 are scaled by 40/60 to 20 each; the middle has no
        // width left and is skipped in the loop.
        const float k = width / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > height && t + b > 0) {
        const float k = height / (t + b);
        t *= k;
        b *= k;
    }
    const float xs[4] = {min.x, min.x + l, max.x - r, max.x};
    const float ys[4] = {max.y, max.y - t, min.y + b, min.y}; // top to bottom
    const int us[4] = {0, texL, tex.width - texR, tex.width};
    const int vs[4] = {0, texT, tex.height - texB, tex.height};

    // A horizontal fill of a sliced sprite (a progress bar) cuts it with the clip.
    const bool clipFill = cmd.fillMethod == FillMethod::Horizontal && cmd.fillAmount < 1 && AxisAligned(m);
    if (clipFill) {
        // The whole bar is laid out at full width and only the clip stops at the fill, so the left
        // end keeps its shape at any amount. The cut is also held within the clip already in
        // force, which it replaces until the loop is done.
        const Vec2 a = m.Apply(min), c = m.Apply({min.x + width * std::max(cmd.fillAmount, 0.0f), max.y});
        SDL_Rect cut{Round(std::min(a.x, c.x)), Round(std::min(a.y, c.y)), 0, 0};
        cut.w = Round(std::max(a.x, c.x)) - cut.x;
        cut.h = Round(std::max(a.y, c.y)) - cut.y;
        SDL_Rect outer;
        if (CurrentClip(outer) && !SDL_IntersectRect(&cut, &outer, &cut)) return;
        if (cut.w <= 0 || cut.h <= 0) return;
        SetClip(&cut);
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            const Vec2 lo{xs[col], ys[row + 1]}, hi{xs[col + 1], ys[row]};
            if (src.w <= 0 || src.h <= 0 || hi.x - lo.x <= 0 || hi.y - lo.y <= 0) continue;
            // Neighbouring pieces share the same edge value and each edge is rounded by itself, so
            // they meet without a gap. Fixing the size to the source would break that.
            CopyQuad(tex.texture, src, m, lo, hi, cmd.color, false);
        }
    }
    if (clipFill) {
        SDL_Rect outer;
        SetClip(CurrentClip(outer) ? &outer : nullptr);
    }
}

// Places one cached white texture of the text and copies it several times in different tints.
// Colours, shadow and outline are not part of what the cache is asked for, so changing them needs
// no new rasterising.
void Renderer::DrawText(const DrawCommand& cmd) {
    const Affine2& m = cmd.transform;
    const float sx = ScaleX(m), sy = ScaleY(m);
    if (sx <= 0 || sy <= 0) return;
    // The font is rasterised at its size on screen, following the vertical scale and held to 1024
    // pixels; text under one pixel is skipped.
    const int px = std::min(Round(static_cast<float>(cmd.fontSize) * sy), 1024);
    if (px < 1) return;
    const int wrap = cmd.wrap ? std::max(1, Round((cmd.max.x - cmd.min.x) * sx)) : 0;
    const TextCache::Texture tex = texts_.Get(
        {cmd.font, cmd.text, px, wrap, Horizontal(cmd.alignment), cmd.lineSpacing, cmd.balance, cmd.underline});
    if (!tex.texture) return;
    ++stats_.texts;
    // Back from pixels to canvas units, because the alignment below is worked out in the command's
    // own rectangle.
    const float w = static_cast<float>(tex.width) / sx, h = static_cast<float>(tex.height) / sy;
    float x, y; // bottom-left of the text box
    switch (Horizontal(cmd.alignment)) {
    case TextAlign::Left: x = cmd.min.x; break;
    case TextAlign::Right: x = cmd.max.x - w; break;
    default: x = (cmd.min.x + cmd.max.x - w) * 0.5f; break;
    }
    switch (cmd.alignment) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight: y = cmd.max.y - h; break;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight: y = cmd.min.y; break;
    default: y = (cmd.min.y + cmd.max.y - h) * 0.5f; break;
    }
    const SDL_Rect src{0, 0, tex.width, tex.height};
    // Shadow, then outline, then the letters: the same white texture, tinted and moved.
    if (cmd.shadowColor.a > 0) {
        const Vec2 o = cmd.shadowOffset;
        CopyQuad(tex.texture, src, m, {x + o.x, y + o.y}, {x + w + o.x, y + h + o.y}, cmd.shadowColor, true);
        if (cmd.outlineWidth > 0) {
            // The outline casts its shadow too, so the shadow is as fat as the text.
            for (int i = 0; i < 8; ++i) {
                const float t = static_cast<float>(i) * kPi / 4;
                const Vec2 d{o.x + std::cos(t) * cmd.outlineWidth, o.y + std::sin(t) * cmd.outlineWidth};
                CopyQuad(tex.texture, src, m, {x + d.x, y + d.y}, {x + w + d.x, y + h + d.y}, cmd.shadowColor, true);
            }
        }
    }
    if (cmd.outlineWidth > 0 && cmd.outlineColor.a > 0) {
        // Copies round a circle; more of them as the outline grows so it stays round.
        const float px = cmd.outlineWidth * sy;
        // An outline of 1.5 units at scale 2 is 3 pixels thick and gets 12 copies, one every 30
        // degrees.
        const int steps = px <= 2 ? 8 : px <= 5 ? 12 : 16;
        for (int i = 0; i < steps; ++i) {
            const float t = static_cast<float>(i) * 2 * kPi / static_cast<float>(steps);
            const Vec2 d{std::cos(t) * cmd.outlineWidth, std::sin(t) * cmd.outlineWidth};
            CopyQuad(tex.texture, src, m, {x + d.x, y + d.y}, {x + w + d.x, y + h + d.y}, cmd.outlineColor, true);
        }
    }
    CopyQuad(tex.texture, src, m, {x, y}, {x + w, y + h}, cmd.color, true);
}

void Renderer::FillRect(const Affine2& m, Vec2 min, Vec2 max, Color color) {
    const SDL_Color c = ToSdl(color);
    // Tested before the measuring branch, here and in the other copying methods, so an invisible
    // command has no footprint and causes no redrawing.
    if (c.a == 0) return;
    if (measuring_) {
        for (const Vec2 p : {m.Apply(min), m.Apply(max), m.Apply({min.x, max.y}), m.Apply({max.x, min.y})}) {
            Touch(p.x, p.y, p.x, p.y);
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (AxisAligned(m)) {
        const Vec2 p0 = m.Apply(min), p1 = m.Apply(max);
        // Both edges are rounded and the size is their difference, so rectangles that share an
        // edge meet exactly: 0 to 10.5 and 10.5 to 20 become 0 to 11 and 11 to 20.
        SDL_Rect dst{Round(std::min(p0.x, p1.x)), Round(std::min(p0.y, p1.y)), 0, 0};
        dst.w = Round(std::max(p0.x, p1.x)) - dst.x;
        dst.h = Round(std::max(p0.y, p1.y)) - dst.y;
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &dst);
    } else {
        // The corners go round the rectangle in order, so the two triangles share the diagonal
        // from 0 to 2 and together cover it once.
        const Vec2 corners[4] = {m.Apply({min.x, max.y}), m.Apply(max), m.Apply({max.x, min.y}), m.Apply(min)};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, {0, 0}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
    }
    ++stats_.drawCalls;
}

void Renderer::CopyQuad(SDL_Texture* texture, const SDL_Rect& src, const Affine2& m, Vec2 min, Vec2 max, Color color,
                        bool pixelExact) {
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    if (measuring_) {
        if (AxisAligned(m)) {
            const Vec2 p0 = m.Apply(min), p1 = m.Apply(max);
            const float x = std::round(std::min(p0.x, p1.x)), y = std::round(std::min(p0.y, p1.y));
            if (pixelExact) {
                Touch(x, y, x + static_cast<float>(src.w), y + static_cast<float>(src.h));
            } else {
                Touch(x, y, std::round(std::max(p0.x, p1.x)), std::round(std::max(p0.y, p1.y)));
            }
        } else {
            // The turned rectangle's bounds.
            const Vec2 centre = m.Apply((min + max) * 0.5f);
            // Bounds of a rectangle turned about its centre: at a quarter turn, 100 x 20 gives
            // half sizes of 10 and 50, so 20 x 100.
            const float w = ScaleX(m) * (max.x - min.x), h = ScaleY(m) * (max.y - min.y);
            const float angle = std::atan2(m.b, m.a);
            const float cs = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
            const float hx = (w * cs + h * sn) * 0.5f, hy = (w * sn + h * cs) * 0.5f;
            Touch(centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy);
        }
        return;
    }
    // The tint stays on the texture, and cached textures are shared between commands, so it is set
    // before every copy.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    if (AxisAligned(m)) {
        const Vec2 p0 = m.Apply(min), p1 = m.Apply(max);
        SDL_Rect dst{Round(std::min(p0.x, p1.x)), Round(std::min(p0.y, p1.y)), 0, 0};
        // Keeps one texture pixel to one screen pixel. Edges at 10.4 and 60.6 round to 10 and 61,
        // which would stretch a raster 50 wide to 51 and blur it.
        if (pixelExact) {
            dst.w = src.w;
            dst.h = src.h;
        } else {
            dst.w = Round(std::max(p0.x, p1.x)) - dst.x;
            dst.h = Round(std::max(p0.y, p1.y)) - dst.y;
        }
        if (dst.w <= 0 || dst.h <= 0) return;
        // Texture rows run down like the screen's, and an upright canvas matrix has a negative
        // `d`, so it is a positive `d` that needs the vertical flip.
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) {
            SDL_RenderCopy(renderer_, texture, &src, &dst);
        } else {
            SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
    } else {
        const Vec2 centre = m.Apply((min + max) * 0.5f);
        const float w = ScaleX(m) * (max.x - min.x), h = ScaleY(m) * (max.y - min.y);
        const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        const double angle = RadToDeg(std::atan2(m.b, m.a));
        // The angle follows the transformed x axis, so any mirroring that remains is across y and
        // shows as a positive determinant.
        const SDL_RendererFlip flip = m.Determinant() > 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, flip);
    }
    ++stats_.drawCalls;
}

void Renderer::CopyUpright(SDL_Texture* texture, int x, int y, int w, int h, Color color) {
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    if (measuring_) {
        Touch(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w), static_cast<float>(y + h));
        return;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
    ++stats_.drawCalls;
}

// Draws a partial round fill as a fan of triangles, textured or plain. Fewer than three points
// make no triangle, and nothing is drawn.
void Renderer::Radial(SDL_Texture* texture, const Affine2& m, Vec2 min, Vec2 max, Color color, float amount) {
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    // The toolkit's own fan, so what is drawn is what FillGeometry says is visible.
    const std::vector<Vec2> fan = FillGeometry::Polygon(min, max, FillMethod::Radial360, amount);
    if (fan.size() < 3) return;
    if (measuring_) {
        for (const Vec2& p : fan) {
            const Vec2 px = m.Apply(p);
            Touch(px.x, px.y, px.x, px.y);
        }
        return;
    }
    const Vec2 size = max - min;
    vertices_.clear();
    indices_.clear();
    for (const Vec2& p : fan) {
        // Texture rows start at the top while canvas y runs up, so a point at max.y takes the
        // texture's first row.
        const Vec2 px = m.Apply(p);
        // SDL refuses texture coordinates outside 0..1, even by a rounding error.
        vertices_.push_back(SDL_Vertex{
            {px.x, px.y},
            c,
            {std::clamp((p.x - min.x) / size.x, 0.0f, 1.0f), std::clamp((max.y - p.y) / size.y, 0.0f, 1.0f)}});
    }
    // Each triangle starts at point 0, so a fan of five points gives 0-1-2, 0-2-3 and 0-3-4.
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    if (texture) {
        // The vertices carry the tint here. A tint left on the texture by an earlier copy would be
        // multiplied in as well.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
}

void Renderer::DrawParticle(const DrawCommand& cmd) {
    ++stats_.particles;
    const Affine2& m = cmd.transform;
    const float px = std::max((cmd.max.x - cmd.min.x) * ScaleX(m), (cmd.max.y - cmd.min.y) * ScaleY(m));
    if (px < 0.5f) return;
    SDL_Texture* texture = nullptr;
    int tw = 0, th = 0;
    if (cmd.sprite.empty()) {
        texture = SoftDot();
        tw = th = kSoftDotSize;
    } else {
        // Particles change size every frame; rasterising at the next power of two
        // and letting the copy scale keeps the cache to a few entries per sprite.
        int bucket = 8;
        while (bucket < px && bucket < 1024) bucket *= 2;
        const SpriteCache::Texture tex = sprites_.Raster(cmd.sprite, bucket, bucket);
        texture = tex.texture;
        tw = tex.width;
        th = tex.height;
    }
    if (!texture) {
        FillRect(m, cmd.min, cmd.max, kMissingSprite.WithAlpha(cmd.color.a));
        return;
    }
    CopyQuad(texture, SDL_Rect{0, 0, tw, th}, m, cmd.min, cmd.max, cmd.color, false);
}

// Makes the dot on first use and keeps it until the destructor. After a failure the pointer stays
// null, so the next particle tries again.
SDL_Texture* Renderer::SoftDot() {
    if (softDot_) return softDot_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSoftDotSize, kSoftDotSize, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return nullptr;
    // White with the glow's fall-off: full at the centre, nothing at the rim.
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    const float r = kSoftDotSize * 0.5f;
    for (int y = 0; y < kSoftDotSize; ++y) {
        for (int x = 0; x < kSoftDotSize; ++x) {
            // Measured from pixel centres, hence the half, so the dot is symmetric. The distance
            // is 0 at the centre and 1 at the rim; corners lie beyond 1 and are clamped to
            // transparent.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            const float t = std::clamp(1 - d, 0.0f, 1.0f);
            // A smooth step, level at both ends so neither centre nor rim shows an edge: t of 0.5
            // gives 0.25 x 2 = 0.5, an alpha of 128.
            const Uint8 a = Channel(t * t * (3 - 2 * t));
            pixels[y * (surface->pitch / 4) + x] = SDL_MapRGBA(surface->format, 255, 255, 255, a);
        }
    }
    softDot_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (softDot_) SDL_SetTextureBlendMode(softDot_, SDL_BLENDMODE_BLEND);
    return softDot_;
}

// The rectangle is cut to the part being redrawn but not to the clip below it on the stack, so a
// nested clip holds as its command gives it.
void Renderer::PushClip(const DrawCommand& cmd) {
    SDL_Rect rect{cmd.clipX, cmd.clipY, std::max(cmd.clipW, 0), std::max(cmd.clipH, 0)};
    if (hasPart_) {
        const SDL_Rect part{part_.x, part_.y, part_.w, part_.h};
        // A clip wholly outside the part is still pushed, as an empty one, so its PopClip has an
        // entry to remove.
        if (!SDL_IntersectRect(&rect, &part, &rect)) rect = {part.x, part.y, 0, 0};
    }
    clips_.push_back({rect.x, rect.y, rect.w, rect.h});
    SetClip(&rect);
}

// A pop with nothing pushed does nothing. Otherwise the clip to return to comes from the stack or
// the part, so the nesting does not depend on SDL's own state.
void Renderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    SDL_Rect outer;
    SetClip(CurrentClip(outer) ? &outer : nullptr);
}

} // namespace engine
