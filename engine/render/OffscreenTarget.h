// OffscreenTarget: a frame in memory drawn by SDL's software renderer; needs no display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/RenderTarget.h"

struct SDL_Surface;

namespace engine {

class OffscreenTarget : public RenderTarget {
public:
    // Throws std::runtime_error when the surface or its renderer cannot be made.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget() override;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* Sdl() override { return renderer_; }
    int PixelWidth() const override;
    int PixelHeight() const override { return height_; }
    int FrameWidth() const override { return width_; }
    void BeginFrame() override;
    void Present() override;

    SDL_Surface* Surface() const { return surface_; }
    // The colour of one pixel (channels 0..255), for tests.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };
    Pixel At(int x, int y) const;
    // Writes the frame as PNG; false, with a log line naming the file and the reason (also
    // in `error` when given), when it cannot: a full disk or /dev/full included.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace engine
