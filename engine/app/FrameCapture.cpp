// FrameCapture: reads the renderer's view back into a surface and saves it before presenting.
#include "engine/app/FrameCapture.h"

#include <SDL2/SDL.h>

#include "engine/render/PngFile.h"

namespace engine {

// Arms one capture and wipes the result of an earlier one. The preset error is what Finish reports
// when no Present ran in between.
void FrameCapture::Request(std::filesystem::path file) {
    file_ = std::move(file);
    pending_ = true;
    written_ = false;
    error_ = "no frame was drawn";
}

void FrameCapture::Present() {
    if (pending_) {
        // Cleared before the attempt, so a failed capture is not tried again on the next frame;
        // its reason stays in error_ for Finish.
        pending_ = false;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, PixelWidth(), PixelHeight(), 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            error_ = std::string("no memory for the frame: ") + SDL_GetError();
        } else if (SDL_RenderReadPixels(Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
            error_ = std::string("the frame cannot be read back: ") + SDL_GetError();
        } else if (SavePngFile(surface, file_, error_)) {
            written_ = true;
        }
        // Success and both later failures come through here, so the surface is freed once on each
        // path.
        if (surface) SDL_FreeSurface(surface);
    }
    inner_.Present();
}

bool FrameCapture::Finish(std::string& error) {
    pending_ = false;
    if (!written_) error = error_;
    return written_;
}

} // namespace engine
