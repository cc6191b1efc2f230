// ImageLibrary: SDL_image's SVG rasteriser and PNG writer, looked up in the shared library when first needed.
#pragma once

#include <string>

#include <SDL2/SDL_image.h>

namespace engine {

// SDL_image links the PNG, JPEG, TIFF and WebP libraries (and theirs), all loaded at
// start in every process that links it. A start whose sprites all come from the raster
// cache rasterises nothing and writes no PNG, so it loads none of them.
struct ImageLibrary {
    decltype(&::IMG_LoadSizedSVG_RW) LoadSizedSvgRw = nullptr;
    // Into an SDL_RWops (PngFile writes the file itself and checks that it landed).
    decltype(&::IMG_SavePNG_RW) SavePngRw = nullptr;

    // The library on every call after the first that found it, kept for the process;
    // null with the reason in `error` when it is missing or lacks a function.
    static const ImageLibrary* Load(std::string& error);
};

} // namespace engine
