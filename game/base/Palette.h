// Palette: the inks and outlines of the art guide (docs/ART.md) that every screen shares.
#pragma once

#include "engine/base/Math.h"

namespace palette {

using engine::Color;

// Text on light paper and on dark or coloured buttons.
inline constexpr Color kTextDark = Color::Rgb(0x3A2816);
inline constexpr Color kTextLight = Color::Rgb(0xFFF8E8);
inline constexpr Color kTextMuted = Color::Rgb(0x8C7558);
// The soft drop shadow under light text.
inline constexpr Color kShadowInk = Color::Rgb(0x050818, 0.4f);
// Outlines of the labels on the gold (primary) and lily (secondary) buttons, and on the top bar.
inline constexpr Color kGoldOutline = Color::Rgb(0x6E3A08);
inline constexpr Color kLilyOutline = Color::Rgb(0x0D4A40);
inline constexpr Color kBarOutline = Color::Rgb(0x0B2C3A);

} // namespace palette
