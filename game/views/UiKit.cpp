// UiKit: images, labels, buttons and the popup frame in the shared style.
#include "game/views/UiKit.h"

#include <algorithm>
#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Palette.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/TouchArea.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace uikit {

engine::Image& AddImage(Node& node, const std::string& sprite, bool raycast, engine::Color color) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = raycast;
    image.color = color;
    return image;
}

// Uses the application's current font when there is one. The font is read once here, so a label
// that outlives a font change must be given the new one by its owner.
engine::Text& AddText(Node& node, const std::string& text, int size, engine::Color color) {
    auto& label = node.AddComponent<engine::Text>();
    label.text = text;
    if (ApplicationController* app = ApplicationController::inst()) label.font = app->ActualFont();
    label.fontSize = size;
    label.maxSize = size;
    // Three quarters of the size, rounded up and at least 10: 64 gives 195 / 4 = 48, 58 gives 177
    // / 4 = 44, and 12 gives 9, raised to 10.
    label.minSize = std::max(10, (size * 3 + 3) / 4); // the art guide's floor for best fit
    label.bestFit = true;
    label.color = color;
    return label;
}

engine::Text& AddPopupTitle(Node& node, const std::string& text) {
    engine::Text& title = AddText(node, text, kPopupTitleSize, palette::kTextDark);
    title.wrap = false;
    return title;
}

void Shadowed(engine::Text& text) {
    text.shadowColor = palette::kShadowInk;
    text.shadowOffset = {0, -4};
}

// The width follows fontSize at the time of the call (64 gives about 4.6), so set the size first.
void Outlined(engine::Text& text, engine::Color outline) {
    text.outlineColor = outline;
    text.outlineWidth = static_cast<float>(text.fontSize) / 14.0f;
}

// Builds art, label and touch area as one button at the parent's bottom edge. The label's node is
// named after the button with "Text" added, and labelOut, when given, receives the label for later
// changes.
engine::Button& AddLabelButton(Node& parent, const std::string& name, const std::string& label, ButtonStyle style,
                               Vec2 size, Vec2 offset, std::function<void()> onClick, engine::Text** labelOut) {
    const bool primary = style == ButtonStyle::Primary;
    Node& node = parent.CreateChild(name);
    Layout::Anchor(node, AnchorPoint::Bottom, size, offset);
    AddImage(node, primary ? "button_primary" : "button_secondary", true);
    auto& button = node.AddComponent<engine::Button>();
    Node& textNode = node.CreateChild(name + "Text");
    // The button art has its lip at the bottom: the label sits a little high.
    Layout::Stretch(textNode, 36, 24, 36, 12);
    // Scales with the button's height within 28 to 64: a height of 150 gives 64, 120 gives 51, and
    // 60 is raised from 25 to 28.
    const int fontSize = std::clamp(static_cast<int>(size.y * 0.43f), 28, 64);
    engine::Text& text = AddText(textNode, label, fontSize, palette::kTextLight);
    text.wrap = false;
    Outlined(text, primary ? palette::kGoldOutline : palette::kLilyOutline);
    // In a popup drawn smaller on a phone a low button can end up under a fingertip's height.
    TouchArea::Add(node, name + "TouchArea");
    if (labelOut) *labelOut = &text;
    // An empty handler is not subscribed, as calling an empty std::function throws; such a button
    // is also silent.
    if (onClick) {
        button.onClick.Subscribe([action = std::move(onClick)] {
            PlayUiSound(SoundType::ButtonClick);
            action();
        });
    }
    return button;
}

// Sets no size or place: the caller anchors the node afterwards, and the touch area follows
// because it refits each frame.
engine::Button& AddIconButton(Node& parent, const std::string& name, const std::string& sprite,
                              std::function<void()> onClick) {
    Node& node = parent.CreateChild(name);
    AddImage(node, sprite, true).preserveAspect = true;
    auto& button = node.AddComponent<engine::Button>();
    // The art of the smaller icons is less than a fingertip: a clear area round it takes the touch too.
    TouchArea::Add(node, name + "TouchArea");
    if (onClick) {
        button.onClick.Subscribe([action = std::move(onClick)] {
            PlayUiSound(SoundType::ButtonClick);
            action();
        });
    }
    return button;
}

engine::Button& GlyphButton(Node& parent, const std::string& name, ButtonStyle style, const std::string& glyph,
                            Vec2 size, Vec2 offset, std::function<void()> onClick) {
    // The empty handler keeps AddLabelButton from adding its click sound; the real one is
    // subscribed below as it is, so any sound is up to the caller.
    engine::Button& button = AddLabelButton(parent, name, "", style, size, offset, {});
    button.onClick.Subscribe(std::move(onClick));
    Node& icon = button.GetNode().CreateChild(name + "Glyph");
    // A square of 0.62 of the height, 93 on a 150-high button, moved 8 off the middle.
    Layout::Center(icon, {size.y * 0.62f, size.y * 0.62f}, {0, 8});
    AddImage(icon, glyph).preserveAspect = true;
    return button;
}

// Builds the three parts that PopupBaseUtils animates. Siblings are created from back to front:
// tint before background, and panel before leaf and close button. The root is left active, so the
// caller switches it off.
PopupFrame BuildPopupFrame(Node& parent, const std::string& name, Vec2 size, std::function<void()> onClose) {
    PopupFrame frame;
    Node& root = parent.CreateChild(name);
    root.Rect().StretchToParent();
    frame.root = &root;

    // Full-screen: darkens what lies behind and keeps its touches away.
    Node& tintNode = root.CreateChild("tint");
    tintNode.Rect().StretchToParent();
    frame.tint = &AddImage(tintNode, "popup_tint", true, {0, 0, 0, 0});

    Node& background = root.CreateChild("background");
    Layout::Center(background, size);
    // Starts at the hidden place, so the panel is off the screen before its first Appear.
    background.Rect().anchoredPosition.y = PopupBaseUtils::INIT_Y();
    frame.background = &background;

    // A separate node inside the sliding one, so SetScale can shrink the content without touching
    // the slide.
    Node& body = background.CreateChild("body");
    body.Rect().StretchToParent();
    frame.body = &body;

    Node& panel = body.CreateChild("panel");
    panel.Rect().StretchToParent();
    // Takes touches itself, so a press on the card does not reach what lies behind it.
    AddImage(panel, "popup_panel", true);
    frame.panel = &panel;

    Node& leaf = body.CreateChild("leaf");
    Layout::Anchor(leaf, AnchorPoint::TopLeft, {170, 170}, {-22, 22});
    AddImage(leaf, "leaf_corner");

    if (onClose) {
        engine::Button& close = AddIconButton(body, "backButton", "icon_close", std::move(onClose));
        // At 124 a side the icon is just under TouchArea's 126; with the body at 0.8 on a canvas
        // scale of 1, the area grows to 126 / 0.8 = 157.5 of its own units.
        Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {124, 124}, {-26, -26});
    }
    return frame;
}

} // namespace uikit
