// CanvasSpace: how canvas units (1080 wide, y up, origin at the centre) map to the pixels of a frame.
#pragma once

#include "engine/base/Math.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Scene;

// The canvas is always 1080 units wide; its height follows the frame's shape, so a
// 9:16 phone frame is 1080 x 1920 units and a 3:4 tablet frame 1080 x 1440. With
// s = pixelWidth / 1080:
//   px = (x + W/2) * s,   py = (H/2 - y) * s
// The scene root is the canvas: its pivot (0.5, 0.5) sits at the world origin.
class CanvasSpace {
public:
    static constexpr float kWidth = 1080;
    // The game is laid out for portrait screens up to a tablet's 3:4. A wider frame (a
    // desktop window, landscape) shows the canvas at full height in a 3:4 view in its
    // middle; the side bands beside it are the frame's, never the canvas's (no layout
    // and no touch reaches them), and the canvas draws a backdrop there.
    static constexpr float kWidestRatio = 0.75f;
    // The width in pixels of the view the canvas takes in a frame of this size.
    static int ViewWidth(int pixelWidth, int pixelHeight);

    // Sizes below one pixel count as one. `frameWidth` is the whole frame's width
    // (RenderTarget::FrameWidth); 0, or less than the view, means the view is the frame.
    CanvasSpace(int pixelWidth, int pixelHeight, int frameWidth = 0);

    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    float Scale() const { return scale_; } // pixels per canvas unit
    Vec2 Size() const { return {kWidth, height_}; }
    // The frame the view sits in, and the view's left edge in it (centred, as
    // RenderTarget::UseView places it).
    int FrameWidth() const { return frameWidth_; }
    int ViewLeft() const { return (frameWidth_ - pixelWidth_) / 2; }
    // The bands of the frame left and right of the view, in frame pixels; empty when
    // the view fills the frame.
    PixelRect LeftBand() const { return {0, 0, ViewLeft(), pixelHeight_}; }
    PixelRect RightBand() const {
        return {ViewLeft() + pixelWidth_, 0, frameWidth_ - ViewLeft() - pixelWidth_, pixelHeight_};
    }
    bool HasBands() const { return frameWidth_ > pixelWidth_; }
    // width / height in pixels, what the game calls the content ratio
    float ContentRatio() const { return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_); }

    Vec2 ToPixels(Vec2 canvas) const;
    Vec2 ToCanvas(Vec2 pixels) const;
    Affine2 CanvasToPixels() const;

    // Gives the scene root the canvas rectangle (size, centred pivot at the origin).
    void ApplyTo(Scene& scene) const;

    bool operator==(const CanvasSpace& other) const {
        return pixelWidth_ == other.pixelWidth_ && pixelHeight_ == other.pixelHeight_ &&
               frameWidth_ == other.frameWidth_;
    }

private:
    int pixelWidth_;
    int pixelHeight_;
    int frameWidth_;
    float scale_;
    float height_;
};

} // namespace engine
