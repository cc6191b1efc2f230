// UiKit: the building blocks every screen and popup is made of (images, labels, buttons, the popup frame).
#pragma once

#include <functional>
#include <string>

#include "engine/base/Math.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine

// Screens are built in code from these, so that every view and popup shares one look
// (docs/ART.md) and one set of names; a screen keeps pointers to the parts it changes.
namespace uikit {

// An image on `node`; only images that should catch the pointer set `raycast`.
engine::Image& AddImage(engine::Node& node, const std::string& sprite, bool raycast = false,
                        engine::Color color = {1, 1, 1, 1});

// A label in the font of the device's language that shrinks to fit (down to 75 %).
engine::Text& AddText(engine::Node& node, const std::string& text, int size, engine::Color color);
// The one look of a popup's title: one line at kPopupTitleSize in dark ink, shrinking
// no further than AddText's floor.
inline constexpr int kPopupTitleSize = 72;
engine::Text& AddPopupTitle(engine::Node& node, const std::string& text);
// Light text on the pond or a coloured button: a soft drop shadow, or an outline.
void Shadowed(engine::Text& text);
void Outlined(engine::Text& text, engine::Color outline);

enum class ButtonStyle { Primary, Secondary };

// A gold (primary) or lily (secondary) button named `name` with its label named
// `name` + "Text", anchored at the bottom of `parent` at `offset`, at least 126 units to
// touch (a TouchArea `name` + "TouchArea"). A press plays the click sound first and then
// runs `onClick`.
engine::Button& AddLabelButton(engine::Node& parent, const std::string& name, const std::string& label,
                               ButtonStyle style, engine::Vec2 size, engine::Vec2 offset, std::function<void()> onClick,
                               engine::Text** labelOut = nullptr);
// A round icon button (close, back, settings): the icon sprite is the button; a clear
// TouchArea named `name` + "TouchArea" makes it at least 126 units to touch.
engine::Button& AddIconButton(engine::Node& parent, const std::string& name, const std::string& sprite,
                              std::function<void()> onClick);
// A big button with a glyph in place of a label (the finish and pause panels speak no
// words but their headings): AddLabelButton's button with no text, and the image
// `glyph` named `name` + "Glyph" on it, a square of 62 % of its height a little above
// the middle. `onClick` runs alone, without the click sound: the actions play their own.
engine::Button& GlyphButton(engine::Node& parent, const std::string& name, ButtonStyle style, const std::string& glyph,
                            engine::Vec2 size, engine::Vec2 offset, std::function<void()> onClick);

// The three parts every popup slides with (see PopupBaseUtils), plus its panel art.
struct PopupFrame {
    engine::Node* root = nullptr;       // stretched over the screen; the popup's component lives here
    engine::Image* tint = nullptr;      // full-screen darkener, starts clear
    engine::Node* background = nullptr; // the sliding panel, parked below the screen
    engine::Node* body = nullptr;       // the content, scaled for tablets
    engine::Node* panel = nullptr;      // the panel art, under everything in `body`
};

// A popup called `name` under `parent`: the tint, the panel of `size` with its leaf in
// the corner, parked at PopupBaseUtils::INIT_Y. With `closeButton`, a close icon named
// "backButton" at the panel's top right runs `onClose` (after the click sound).
PopupFrame BuildPopupFrame(engine::Node& parent, const std::string& name, engine::Vec2 size,
                           std::function<void()> onClose = {});

} // namespace uikit
