// FrameCapture: a render target in front of another that can keep one presented frame as a PNG.
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/RenderTarget.h"

namespace engine {

// A window's picture is only certain between drawing and presenting, so the capture
// reads it back in Present, just before handing the frame on:
//   capture.Request(file); canvas.DrawNow(); capture.Finish(error);
class FrameCapture : public RenderTarget {
public:
    explicit FrameCapture(RenderTarget& inner) : inner_(inner) {}

    SDL_Renderer* Sdl() override { return inner_.Sdl(); }
    int PixelWidth() const override { return inner_.PixelWidth(); }
    int PixelHeight() const override { return inner_.PixelHeight(); }
    int FrameWidth() const override { return inner_.FrameWidth(); }
    void BeginFrame() override { inner_.BeginFrame(); }
    void Present() override;
    bool TakeRedrawRequest() override { return inner_.TakeRedrawRequest(); }
    // A capture always has a whole frame drawn (DrawNow), so parts only pass through.
    bool KeepsLastFrame() const override { return inner_.KeepsLastFrame(); }
    void PresentParts(const std::vector<PixelRect>& parts) override {
        if (pending_) {
            Present();
        } else {
            inner_.PresentParts(parts);
        }
    }

    // The next presented frame goes to `file`.
    void Request(std::filesystem::path file);
    // Whether the requested frame was written; false with the reason.
    bool Finish(std::string& error);

private:
    RenderTarget& inner_;
    std::filesystem::path file_;
    bool pending_ = false;
    bool written_ = false;
    std::string error_;
};

} // namespace engine
