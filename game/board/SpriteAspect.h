// SpriteAspect: the height-to-width ratio of a sprite, read from the view box of its SVG file.
#pragma once

#include <optional>
#include <string_view>

// Looks the name up in the sprite manifest and reads the SVG's view box (or its width and
// height). None, with a warning naming the sprite, when the manifest has no such
// sprite or its file has no usable size.
std::optional<float> SpriteHeightToWidth(std::string_view spriteName);
