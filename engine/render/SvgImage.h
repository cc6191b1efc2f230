// SvgImage: one SVG document with its colour parameters filled in, rasterised at any pixel size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"

struct SDL_Surface;

namespace engine {

// The root element's size is replaced at each rasterisation, with the aspect ratio
// let go, so the view box always fills exactly the asked pixel rectangle.
//
// Sprites are shipped files, rasterised on the main thread. A document far beyond
// any real sprite (the limits are some twenty times the largest we ship) is refused
// here, so a broken or hostile one costs a warning rather than seconds of a frame
// at every size it is drawn at.
class SvgImage {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    // Of the text, before and after the parameters are filled in.
    static constexpr size_t MaxBytes = size_t{1} << 20;
    // Start tags: every shape, group and gradient stop is one.
    static constexpr size_t MaxElements = 4096;

    // Replaces every "{{key}}" by its value and finds the root element and its view
    // box (or, lacking one, its width and height). None, with the reason, when the
    // text is not an SVG document with a size, or is beyond the limits above.
    static std::optional<SvgImage> Prepare(std::string text, const Params& params, std::string& error);

    Vec2 ViewSize() const { return {viewWidth_, viewHeight_}; }
    // A new 32-bit surface with alpha of width x height pixels (the caller frees it),
    // or null when the rasteriser refuses the document.
    SDL_Surface* Rasterise(int width, int height) const;
    // The exact text Rasterise hands the rasteriser for that size: what a raster cache
    // keys an entry by.
    std::string Document(int width, int height) const;
    static SDL_Surface* RasteriseDocument(const std::string& doc, int width, int height);
    // The image drawn width x height and turned by `degrees` clockwise about its middle,
    // in a picture just large enough to hold it (its size in outWidth x outHeight): a
    // turned sprite rasterised so, once, copies upright, instead of being turned pixel
    // by pixel each time it is drawn.
    std::string TurnedDocument(int width, int height, float degrees, int& outWidth, int& outHeight) const;

private:
    std::string head_;       // up to and including "<svg"
    std::string attributes_; // the root's attributes, without its size
    std::string tail_;       // from the end of the root's start tag
    float viewX_ = 0;
    float viewY_ = 0;
    float viewWidth_ = 0;
    float viewHeight_ = 0;
};

} // namespace engine
