// CanvasSpace: the canvas-to-pixel mapping every part of the drawing and input agrees on.
#include "engine/render/CanvasSpace.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

// Converts between canvas units and view pixels with one scale for both axes, taken from the
// width. Members initialise in declaration order, so the clamped sizes are ready for the
// divisions: 540 x 960 pixels give scale 0.5 and height 1920.
CanvasSpace::CanvasSpace(int pixelWidth, int pixelHeight, int frameWidth)
    : pixelWidth_(std::max(pixelWidth, 1)),
      pixelHeight_(std::max(pixelHeight, 1)),
      frameWidth_(std::max(frameWidth, pixelWidth_)),
      scale_(static_cast<float>(pixelWidth_) / kWidth),
      height_(kWidth * static_cast<float>(pixelHeight_) / static_cast<float>(pixelWidth_)) {}

// A 1920 x 1080 frame gives min(1920, 810) = 810; a 540 x 960 one keeps its 540.
int CanvasSpace::ViewWidth(int pixelWidth, int pixelHeight) {
    const int widest = std::max(1, static_cast<int>(static_cast<float>(pixelHeight) * kWidestRatio + 0.5f));
    return std::min(pixelWidth, widest);
}

Vec2 CanvasSpace::ToPixels(Vec2 canvas) const {
    return {(canvas.x + kWidth / 2) * scale_, (height_ / 2 - canvas.y) * scale_};
}

Vec2 CanvasSpace::ToCanvas(Vec2 pixels) const {
    return {pixels.x / scale_ - kWidth / 2, height_ / 2 - pixels.y / scale_};
}

// The same mapping as ToPixels in matrix form; change them together, and ToCanvas as their
// inverse.
Affine2 CanvasSpace::CanvasToPixels() const {
    return {scale_, 0, 0, -scale_, kWidth / 2 * scale_, height_ / 2 * scale_};
}

void CanvasSpace::ApplyTo(Scene& scene) const {
    RectTransform& root = scene.Root().Rect();
    root.anchorMin = root.anchorMax = {0.5f, 0.5f};
    root.pivot = {0.5f, 0.5f};
    root.anchoredPosition = {0, 0};
    root.sizeDelta = Size();
}

} // namespace engine
