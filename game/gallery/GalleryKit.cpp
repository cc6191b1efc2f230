// GalleryKit: the gallery's cards and texts in canvas units, and its tables read once per language.
#include "game/gallery/GalleryKit.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Image.h"
#include "game/base/Palette.h"

using engine::Color;
using engine::Image;
using engine::Node;
using engine::Text;
using engine::TextAlign;
using engine::Vec2;

namespace gallery_kit {

using namespace palette;

// Builds the gallery's nodes from small helpers that rest on one another. Child creates a node in
// the current scene, Place pins it to the parent's top-left corner, and the card and label helpers
// combine these with AddImage and AddText. A scene must be current before any node is made,
// because Child uses Scene::Current() directly. The helpers return references, so callers can go
// on adjusting what they get. Phrases come from Tables, which reads a language at its first
// request and keeps it.
const char* FontFor(const std::string& language) {
    if (language == "ja") return kJapaneseFont;
    if (language == "ru") return kCyrillicFont;
    return kLatinFont;
}

Node& Child(Node& parent, const std::string& name) { return engine::Scene::Current()->CreateNode(name, &parent); }

Node& Place(Node& parent, const std::string& name, float x, float y, Vec2 size) {
    Node& node = Child(parent, name);
    // Equal anchors make sizeDelta the plain size of the node. Rect space grows upward, so the y
    // counted downward is negated below: y = 26 is stored as -26.
    node.Rect().anchorMin = node.Rect().anchorMax = {0, 1};
    node.Rect().pivot = {0, 1};
    node.Rect().sizeDelta = size;
    node.Rect().anchoredPosition = {x, -y};
    return node;
}

Image& AddImage(Node& node, const std::string& sprite, Color color, bool raycast) {
    Image& image = node.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

Text& AddText(Node& node, const std::string& text, const std::string& font, int size, Color color, TextAlign align) {
    Text& label = node.AddComponent<Text>();
    label.text = text;
    label.font = font;
    label.fontSize = size;
    label.maxSize = size;
    // The integer division rounds down: size 44 may shrink to 30, while size 12 would give 8 and
    // is held at 10.
    label.minSize = std::max(10, size * 7 / 10); // best fit may shrink to 70 %, the art guide's floor
    label.color = color;
    label.alignment = align;
    return label;
}

void Shadowed(Text& text) {
    text.shadowColor = kShadowInk;
    text.shadowOffset = {0, -4};
}

void Outlined(Text& text, Color outline) {
    text.outlineColor = outline;
    // The width follows the font size at the moment of the call, about 3.4 for size 48, so set the
    // final size first.
    text.outlineWidth = static_cast<float>(text.fontSize) / 14.0f;
}

Node& Card(Node& parent, const std::string& name, float x, float y, Vec2 size) {
    Node& card = Place(parent, name, x, y, size);
    Node& frame = Child(card, "Frame");
    // Enlarged by the same factor that the scale takes away: a card 600 wide gets a frame 1000
    // wide, drawn at 600 again with a thinner border.
    frame.Rect().sizeDelta = {size.x / kCardFrameScale, size.y / kCardFrameScale};
    frame.Rect().scale = {kCardFrameScale, kCardFrameScale};
    AddImage(frame, "popup_panel");
    // A leaf on the top-left corner, its hub where the frame begins.
    Node& leaf = Place(card, "Leaf", -14, -14, {150, 150});
    AddImage(leaf, "leaf_corner");
    return card;
}

void CardTitle(Node& card, const std::string& title) {
    // The title starts 96 in from the left and ends kCardInset before the right edge. It reads
    // sizeDelta, so the card must have a fixed size, as Place gives it.
    Node& node = Place(card, "Title", kCardInset + 40, 26, {card.Rect().sizeDelta.x - 2 * kCardInset - 40, 64});
    AddText(node, title, kLatinFont, 44, kTextDark, TextAlign::Left);
}

Node& SectionLabel(Node& parent, const std::string& text, float x, float y, float width) {
    Node& node = Place(parent, "Label", x, y, {width, 48});
    Shadowed(AddText(node, text, kLatinFont, 36, kTextLight, TextAlign::Left));
    return node;
}

std::string Spaced(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            out += ' ';
            continue;
        }
        // Only a lower-case letter before the capital makes a break, so "MyHUD" becomes "My HUD"
        // and a run of capitals stays whole.
        if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += c;
    }
    return out;
}

std::string WithThousands(int value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: in 1250 three are left at the 2, which gives "1 250".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

const std::string& Tables::Get(const std::string& language, const std::string& key) {
    auto it = tables_.find(language);
    if (it == tables_.end()) {
        StringTable table;
        try {
            if (auto error = table.Parse(engine::Resources::LoadText("Languages/" + language + "/strings"),
                                         "Languages/" + language + "/strings")) {
                engine::Log::Warning("gallery: the " + language + " table does not parse: " + *error);
            }
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("gallery: ") + e.what());
        }
        // Stored even after a failure, so a broken or absent table is read and logged once, not at
        // each lookup.
        it = tables_.emplace(language, std::move(table)).first;
    }
    const std::string* phrase = it->second.FindPhrase(key);
    // An unknown key is shown as its own text. That result refers to the caller's string, so it
    // must not outlive the key passed in.
    return phrase ? *phrase : key;
}

Tables& TheTables() {
    static Tables tables;
    return tables;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace gallery_kit
