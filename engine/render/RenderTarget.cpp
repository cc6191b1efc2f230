// RenderTarget: the view of a frame and making it the renderer's viewport.
#include "engine/render/RenderTarget.h"

#include <SDL2/SDL.h>

namespace engine {

void RenderTarget::UseView(SDL_Renderer* renderer, int frameWidth, int viewWidth, int viewHeight) {
    if (viewWidth >= frameWidth) {
        SDL_RenderSetViewport(renderer, nullptr);
        return;
    }
    const SDL_Rect view{(frameWidth - viewWidth) / 2, 0, viewWidth, viewHeight};
    SDL_RenderSetViewport(renderer, &view);
}

} // namespace engine
