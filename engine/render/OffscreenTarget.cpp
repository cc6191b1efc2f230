// OffscreenTarget: an ARGB surface with a software renderer, and writing it as PNG.
#include "engine/render/OffscreenTarget.h"

#include <stdexcept>
#include <string>

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/render/CanvasSpace.h"
#include "engine/render/PngFile.h"

namespace engine {

// Draws frames into an ARGB8888 surface in memory through SDL's software renderer, then reads
// single pixels or writes the whole as PNG. The constructor makes the surface first because the
// renderer draws straight into it; a throw here skips the destructor, so the surface is freed by
// hand when the renderer fails. A frame runs from BeginFrame through drawing on the renderer to
// Present, after which At and SavePng see it.
OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw std::runtime_error("off-screen frame needs a positive size");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("off-screen frame: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The renderer goes first, since it still refers to the surface.
OffscreenTarget::~OffscreenTarget() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

int OffscreenTarget::PixelWidth() const { return CanvasSpace::ViewWidth(width_, height_); }

void OffscreenTarget::BeginFrame() { UseView(renderer_, width_, PixelWidth(), height_); }

// SDL may hold draw calls back until now, so the surface is only sure to be complete afterwards.
void OffscreenTarget::Present() { SDL_RenderPresent(renderer_); }

OffscreenTarget::Pixel OffscreenTarget::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Rows are pitch bytes apart, which may exceed width * 4. With a pitch of 400, pixel (3, 2)
    // starts at byte 2 * 400 + 3 * 4 = 812.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    Uint32 value;
    SDL_memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, 4);
    Pixel p;
    SDL_GetRGBA(value, surface_->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

bool OffscreenTarget::SavePng(const std::filesystem::path& file, std::string* error) const {
    std::string reason;
    if (SavePngFile(surface_, file, reason)) return true;
    Log::Error("screenshot not written to " + file.string() + ": " + reason);
    if (error) *error = reason;
    return false;
}

} // namespace engine
