// GalleryKit: what the gallery's parts draw with: its fonts, cards, labels and texts, and every language's table.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Math.h"
#include "engine/ui/Text.h"
#include "game/base/StringTable.h"

namespace engine {
class Image;
class Node;
} // namespace engine

namespace gallery_kit {

inline constexpr engine::Color kWell = engine::Color::Rgb(0x0A2F3E, 0.45f);

inline constexpr const char* kLatinFont = "Fonts/Skranji";
inline constexpr const char* kCyrillicFont = "Fonts/ChalkboardSE-Bold";
inline constexpr const char* kJapaneseFont = "Fonts/jaFont";

// Card frames are the popup panel drawn smaller, so its moss frame and corners
// suit a card of half the screen's width.
inline constexpr float kCardFrameScale = 0.6f;
inline constexpr float kCardInset = 56; // text and widgets keep this far from the card's edge

const char* FontFor(const std::string& language);

engine::Node& Child(engine::Node& parent, const std::string& name);
// A node placed by its top-left corner, `x` right of and `y` below the parent's top-left.
engine::Node& Place(engine::Node& parent, const std::string& name, float x, float y, engine::Vec2 size);
engine::Image& AddImage(engine::Node& node, const std::string& sprite, engine::Color color = {1, 1, 1, 1},
                        bool raycast = false);
engine::Text& AddText(engine::Node& node, const std::string& text, const std::string& font, int size,
                      engine::Color color, engine::TextAlign align = engine::TextAlign::Center);
// Light text on the pond gets a drop shadow in shadow ink.
void Shadowed(engine::Text& text);
void Outlined(engine::Text& text, engine::Color outline);
engine::Node& Card(engine::Node& parent, const std::string& name, float x, float y, engine::Vec2 size);
void CardTitle(engine::Node& card, const std::string& title);
engine::Node& SectionLabel(engine::Node& parent, const std::string& text, float x, float y, float width);

// "TransparentPurpur" -> "Transparent Purpur", "icon_coin" -> "icon coin", so names wrap.
std::string Spaced(const std::string& name);
std::string WithThousands(int value);
// A phrase on one line (the tables' "\n" breaks are for wide popups).
std::string OneLine(std::string text);

// The phrase of one language's table (the gallery shows languages side by side,
// so it reads the tables itself; the game reads only the device's through Localization).
class Tables {
public:
    const std::string& Get(const std::string& language, const std::string& key);

private:
    std::map<std::string, StringTable, std::less<>> tables_;
};

Tables& TheTables();

} // namespace gallery_kit
