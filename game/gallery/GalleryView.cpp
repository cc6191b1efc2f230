// GalleryView: the layout of the gallery in canvas units and the little animations that keep it alive.
#include "game/gallery/GalleryView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/StringTable.h"
#include "game/base/TextEqualer.h"
#include "game/views/PopUp.h"

using engine::AnchorPoint;
using engine::Color;
using engine::Image;
using engine::Layout;
using engine::Node;
using engine::Text;
using engine::TextAlign;
using engine::Vec2;

namespace {

using namespace palette;
constexpr Color kWell = Color::Rgb(0x0A2F3E, 0.45f);

constexpr const char* kLatinFont = "Fonts/Skranji";
constexpr const char* kCyrillicFont = "Fonts/ChalkboardSE-Bold";
constexpr const char* kJapaneseFont = "Fonts/jaFont";

// Card frames are the popup panel drawn smaller, so its moss frame and corners
// suit a card of half the screen's width.
constexpr float kCardFrameScale = 0.6f;
constexpr float kCardInset = 56;  // text and widgets keep this far from the card's edge

const char* FontFor(const std::string& language) {
    if (language == "ja") return kJapaneseFont;
    if (language == "ru") return kCyrillicFont;
    return kLatinFont;
}

Node& Child(Node& parent, const std::string& name) { return engine::Scene::Current()->CreateNode(name, &parent); }

// A node placed by its top-left corner, `x` right of and `y` below the parent's top-left.
Node& Place(Node& parent, const std::string& name, float x, float y, Vec2 size) {
    Node& node = Child(parent, name);
    node.Rect().anchorMin = node.Rect().anchorMax = {0, 1};
    node.Rect().pivot = {0, 1};
    node.Rect().sizeDelta = size;
    node.Rect().anchoredPosition = {x, -y};
    return node;
}

Image& AddImage(Node& node, const std::string& sprite, Color color = {1, 1, 1, 1}, bool raycast = false) {
    Image& image = node.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

Text& AddText(Node& node, const std::string& text, const std::string& font, int size, Color color,
              TextAlign align = TextAlign::Center) {
    Text& label = node.AddComponent<Text>();
    label.text = text;
    label.font = font;
    label.fontSize = size;
    label.maxSize = size;
    label.minSize = std::max(10, size * 7 / 10);  // best fit may shrink to 70 %, the art guide's floor
    label.color = color;
    label.alignment = align;
    return label;
}

// Light text on the pond gets a drop shadow in shadow ink.
void Shadowed(Text& text) {
    text.shadowColor = kShadowInk;
    text.shadowOffset = {0, -4};
}

void Outlined(Text& text, Color outline) {
    text.outlineColor = outline;
    text.outlineWidth = static_cast<float>(text.fontSize) / 14.0f;
}

Node& Card(Node& parent, const std::string& name, float x, float y, Vec2 size) {
    Node& card = Place(parent, name, x, y, size);
    Node& frame = Child(card, "Frame");
    frame.Rect().sizeDelta = {size.x / kCardFrameScale, size.y / kCardFrameScale};
    frame.Rect().scale = {kCardFrameScale, kCardFrameScale};
    AddImage(frame, "popup_panel");
    // A leaf on the top-left corner, its hub where the frame begins.
    Node& leaf = Place(card, "Leaf", -14, -14, {150, 150});
    AddImage(leaf, "leaf_corner");
    return card;
}

void CardTitle(Node& card, const std::string& title) {
    Node& node = Place(card, "Title", kCardInset + 40, 26, {card.Rect().sizeDelta.x - 2 * kCardInset - 40, 64});
    AddText(node, title, kLatinFont, 44, kTextDark, TextAlign::Left);
}

Node& SectionLabel(Node& parent, const std::string& text, float x, float y, float width) {
    Node& node = Place(parent, "Label", x, y, {width, 48});
    Shadowed(AddText(node, text, kLatinFont, 36, kTextLight, TextAlign::Left));
    return node;
}

// "TransparentPurpur" -> "Transparent Purpur", "icon_coin" -> "icon coin", so names wrap.
std::string Spaced(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            out += ' ';
            continue;
        }
        if (i > 0 && c >= 'A' && c <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += c;
    }
    return out;
}

std::string WithThousands(int value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

// Names the sprite under the pointer in the sheet's heading (a tap does the same on a touch screen).
class SpriteNameOnHover : public engine::Component, public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler, public engine::IPointerClickHandler {
public:
    SpriteNameOnHover(Text* heading, std::string idle, std::string name)
        : heading_(heading), idle_(std::move(idle)), name_(std::move(name)) {}
    void OnPointerEnter(engine::PointerEventData&) override { Show(); }
    void OnPointerClick(engine::PointerEventData&) override { Show(); }
    void OnPointerExit(engine::PointerEventData&) override {
        if (heading_) heading_->text = idle_;
    }

private:
    void Show() {
        if (heading_) heading_->text = "Sprite \"" + name_ + "\"";
    }
    Text* heading_;
    std::string idle_, name_;
};

// The phrase of one language's table (the gallery shows languages side by side,
// so it reads the tables itself; the game reads only the device's through Localization).
class Tables {
public:
    const std::string& Get(const std::string& language, const std::string& key) {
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
            it = tables_.emplace(language, std::move(table)).first;
        }
        const std::string* phrase = it->second.FindPhrase(key);
        return phrase ? *phrase : key;
    }

private:
    std::map<std::string, StringTable, std::less<>> tables_;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

// A phrase on one line (the tables' "\n" breaks are for wide popups).
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

std::vector<std::string> GalleryView::ManifestOrder() {
    std::vector<std::string> names;
    try {
        const auto json = nlohmann::ordered_json::parse(engine::Resources::LoadText("Sprites/manifest.json"));
        for (const auto& [name, entry] : json.at("sprites").items()) names.push_back(name);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("gallery: the sprite manifest cannot be read: ") + e.what());
    }
    return names;
}

const std::vector<std::string>& GalleryView::Languages() {
    static const std::vector<std::string> languages{"en", "de", "es", "fr", "ru", "ja"};
    return languages;
}

const std::vector<std::string>& GalleryView::LanguageKeys() {
    static const std::vector<std::string> keys{"game_start", "rewards_claim", "settings_music", "energy_restore"};
    return keys;
}

void GalleryView::Start() {
    started_ = true;
    Build();
    StartRoutine(PopupLoop());
    StartRoutine(FireflyFlight());
}

void GalleryView::Update() {
    const Vec2 size = GetScene().Root().Rect().sizeDelta;
    if (started_ && (size.x != builtFor_.x || size.y != builtFor_.y)) Build();
}

void GalleryView::Build() {
    engine::Scene& scene = GetScene();
    if (content_) scene.DestroyImmediate(*content_);
    builtFor_ = scene.Root().Rect().sizeDelta;
    const float width = builtFor_.x, height = builtFor_.y;

    content_ = &Child(GetNode(), "GalleryContent");
    GetNode().Rect().StretchToParent();
    content_->Rect().StretchToParent();

    Node& backdrop = Child(*content_, "Backdrop");
    backdrop.Rect().StretchToParent();
    AddImage(backdrop, "bg_pond");

    // Cards below the sprite sheet, at 0.8 on a tablet as the game's popups are.
    const bool pad = ApplicationController::inst() && ApplicationController::inst()->IsPad();
    const float k = pad ? 0.8f : 1.0f;
    constexpr float kMargin = 20, kGap = 16;
    constexpr float kRowA = 430, kRowB = 420, kRowC = 360;
    const float cardsHeight = kRowA + kRowB + kRowC + 2 * kGap;
    const float cardsWidth = width - 2 * kMargin;

    Node& cards = Child(*content_, "Cards");
    cards.Rect().anchorMin = cards.Rect().anchorMax = {0.5f, 0};
    cards.Rect().pivot = {0.5f, 0};
    cards.Rect().sizeDelta = {cardsWidth, cardsHeight};
    cards.Rect().anchoredPosition = {0, 24};
    cards.Rect().scale = {k, k};

    const float half = (cardsWidth - kGap) / 2;
    BuildFontsCard(Card(cards, "Fonts", 0, 0, {half, kRowA}));
    BuildPopupCard(Place(cards, "PopupDemo", half + kGap, 0, {half, kRowA}));
    BuildLanguagesCard(Card(cards, "Languages", 0, kRowA + kGap, {cardsWidth, kRowB}));
    BuildListCard(Card(cards, "List", 0, kRowA + kRowB + 2 * kGap, {half, kRowC}));
    BuildButtonsCard(Place(cards, "Buttons", half + kGap, kRowA + kRowB + 2 * kGap, {half, kRowC}));

    BuildTopBar(*content_);
    constexpr float kPopupRow = 120;
    BuildPopupButtons(*content_, 210);
    const float sheetTop = 210 + kPopupRow;
    const float sheetBottom = height - 24 - cardsHeight * k - kGap;
    BuildSpriteSheet(*content_, sheetTop, sheetBottom - sheetTop);
}

void GalleryView::BuildTopBar(Node& parent) {
    Node& bar = Child(parent, "TopBar");
    Layout::BandTop(bar, 200);
    AddImage(bar, "top_bar");

    Node& back = Child(bar, "Back");
    Layout::Anchor(back, AnchorPoint::TopLeft, {116, 116}, {30, -36});
    AddImage(back, "icon_back", {1, 1, 1, 1}, true);
    back.AddComponent<engine::Button>();

    Node& settings = Child(bar, "Settings");
    Layout::Anchor(settings, AnchorPoint::TopRight, {116, 116}, {-30, -36});
    AddImage(settings, "icon_settings", {1, 1, 1, 1}, true);
    settings.AddComponent<engine::Button>();

    // Counters: a pill with the icon overlapping its left end.
    const auto counter = [&](const std::string& name, const std::string& icon, float x, const std::string& value) {
        Node& pill = Child(bar, name);
        Layout::Anchor(pill, AnchorPoint::TopLeft, {230, 80}, {x, -54});
        AddImage(pill, "counter_pill");
        Node& iconNode = Child(pill, "Icon");
        Layout::Anchor(iconNode, AnchorPoint::Left, {110, 110}, {-35, 0});
        AddImage(iconNode, icon);
        Node& number = Child(pill, "Value");
        Layout::Stretch(number, 70, 4, 20, 0);
        Text& text = AddText(number, value, kLatinFont, 48, kTextLight);
        Outlined(text, kBarOutline);
        return &text;
    };
    coinText_ = counter("Coins", "icon_coin", 200, WithThousands(coins_));
    counter("Energy", "icon_energy", 500, "25");

    Node& title = Child(bar, "Title");
    Layout::Anchor(title, AnchorPoint::TopRight, {180, 60}, {-160, -64});
    Text& heading = AddText(title, "Gallery", kLatinFont, 44, kTextLight, TextAlign::Right);
    heading.bestFit = true;
    Shadowed(heading);
}

float GalleryView::BuildSpriteSheet(Node& parent, float top, float height) {
    const std::vector<std::string> names = ManifestOrder();
    spriteCount_ = static_cast<int>(names.size());
    const float width = parent.Rect().Size(GetScene().Root().Rect().sizeDelta).x;
    constexpr float kSide = 20;
    const float labelHeight = 48;

    Node& label = SectionLabel(parent, "", kSide + 8, top, width - 2 * kSide);
    spriteHeader_ = label.GetComponent<Text>();
    spriteHeader_->text = "Sprites: " + std::to_string(names.size()) + " in the manifest";

    Node& sheet = Place(parent, "SpriteSheet", kSide, top + labelHeight, {width - 2 * kSide, height - labelHeight});
    AddImage(sheet, "", kWell);
    if (names.empty()) return top + height;

    // The largest square cell that fits them all, with a caption under each when it is big enough to read.
    const float sheetW = width - 2 * kSide - 16, sheetH = height - labelHeight - 12;
    float cell = 8;
    int columns = 1;
    bool captions = false;
    for (float c = 200; c >= 8; c -= 2) {
        const bool withCaption = c >= 96;
        const float cellH = c + (withCaption ? 34 : 0);
        const int cols = std::max(1, static_cast<int>(sheetW / c));
        const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
        if (static_cast<float>(rows) * cellH <= sheetH) {
            cell = c;
            columns = cols;
            captions = withCaption;
            break;
        }
    }
    const float cellH = cell + (captions ? 34 : 0);
    const float used = static_cast<float>(columns) * cell;
    const float x0 = 8 + (sheetW - used) / 2;
    for (size_t i = 0; i < names.size(); ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        Node& slot = Place(sheet, names[i], x0 + static_cast<float>(col) * cell, 6 + static_cast<float>(row) * cellH,
                           {cell, cellH});
        Node& ground = Place(slot, "Ground", 3, 3, {cell - 6, cell - 6});
        AddImage(ground, "", Color::Rgb(0xFFFFFF, (col + row) % 2 == 0 ? 0.07f : 0.04f));
        Node& picture = Place(slot, "Sprite", 8, 8, {cell - 16, cell - 16});
        Image& image = AddImage(picture, names[i], {1, 1, 1, 1}, true);
        image.preserveAspect = true;
        picture.AddComponent<SpriteNameOnHover>(spriteHeader_, spriteHeader_->text, names[i]);
        if (captions) {
            Node& caption = Place(slot, "Name", 0, cell - 4, {cell, 36});
            Text& text = AddText(caption, Spaced(names[i]), kLatinFont, 17, kTextLight);
            text.bestFit = true;
            text.minSize = 11;
            text.lineSpacing = 0.9f;
        }
    }
    return top + height;
}

void GalleryView::BuildFontsCard(Node& card) {
    CardTitle(card, "Fonts");
    const Vec2 size = card.Rect().sizeDelta;
    struct Row {
        const char* font;
        const char* label;
    };
    const Row rows[] = {{kLatinFont, "Skranji"}, {kCyrillicFont, "ChalkboardSE-Bold"}, {kJapaneseFont, "jaFont"}};
    const char* languages[] = {"en", "ru", "ja"};
    const float inner = size.x - 2 * kCardInset;
    float y = 96;
    for (const Row& row : rows) {
        Node& label = Place(card, "FontName", kCardInset, y, {inner, 30});
        AddText(label, std::string("Fonts/") + row.label, kLatinFont, 24, kTextMuted, TextAlign::Left);
        // Cyrillic runs longest, Japanese shortest.
        const float weights[] = {1.0f, 1.25f, 0.9f};
        float x = kCardInset;
        for (int i = 0; i < 3; ++i) {
            const float column = inner * weights[i] / 3.15f;
            Node& sample = Place(card, languages[i], x, y + 30, {column - 10, 60});
            x += column;
            Text& text = AddText(sample, OneLine(TheTables().Get(languages[i], "game_timeIsOut")), row.font, 40,
                                 kTextDark, TextAlign::Left);
            text.bestFit = true;
            text.minSize = 16;
            text.wrap = false;
        }
        y += 98;
    }
}

void GalleryView::BuildPopupCard(Node& card) {
    const Vec2 size = card.Rect().sizeDelta;
    SectionLabel(card, "Popup", 8, 0, size.x);

    // A little screen with a mask, so the popup slides in from below its edge.
    Node& screen = Place(card, "Screen", 0, 48, {size.x, size.y - 48});
    AddImage(screen, "", kWell, true);
    screen.AddComponent<engine::Mask>();
    const Vec2 screenSize = screen.Rect().sizeDelta;

    Node& frog = Place(screen, "Frog", screenSize.x / 2 - 110, 40, {220, 220});
    AddImage(frog, "frog");
    Node& caption = Place(screen, "Pip", 0, 270, {screenSize.x, 50});
    Shadowed(AddText(caption, "Pip", kLatinFont, 40, kTextLight));

    Node& tint = Child(screen, "Tint");
    tint.Rect().StretchToParent();
    AddImage(tint, "popup_tint", {0, 0, 0, 0});
    popupTint_ = &tint;

    Node& background = Child(screen, "Background");
    background.Rect().anchorMin = background.Rect().anchorMax = {0.5f, 0.5f};
    background.Rect().sizeDelta = {screenSize.x / 0.7f - 30, screenSize.y / 0.7f - 30};
    background.Rect().scale = {0.7f, 0.7f};
    popupHidden_ = -screenSize.y;
    background.Rect().anchoredPosition = {0, popupHidden_};
    AddImage(background, "popup_panel", {1, 1, 1, 1}, true);
    popupPanel_ = &background;
    const Vec2 panel = background.Rect().sizeDelta;

    // Laid out from both ends of the panel: title and crown from the top, the button from the bottom.
    Node& title = Place(background, "Title", 90, 64, {panel.x - 90 - 150, 80});
    Text& titleText = AddText(title, TheTables().Get("en", "rewards_header"), kLatinFont, 64, kTextDark);
    titleText.bestFit = true;

    Node& close = Place(background, "Close", panel.x - 20 - 116, 12, {116, 116});
    AddImage(close, "icon_close", {1, 1, 1, 1}, true);
    close.AddComponent<engine::Button>();

    const float buttonTop = panel.y - 84 - 130;
    const float crownSpace = buttonTop - 150;
    const float crownSize = std::min(170.0f, crownSpace - 10);
    const float crownY = 150 + (crownSpace - crownSize) / 2;
    Node& glow = Place(background, "Glow", panel.x / 2 - crownSize * 0.85f, crownY + crownSize / 2 - crownSize * 0.85f,
                       {crownSize * 1.7f, crownSize * 1.7f});
    AddImage(glow, "glow_gold", {1, 1, 1, 0.9f});
    Node& crown = Place(background, "Crown", panel.x / 2 - crownSize / 2, crownY, {crownSize, crownSize});
    AddImage(crown, "crown");
    Node& glitter = Place(background, "Glitter", panel.x / 2, crownY + crownSize / 2, {0, 0});
    auto& sparkles = glitter.AddComponent<engine::ParticleEmitter>();
    sparkles.UseGlitterPreset();
    sparkles.sprite = "sparkle";
    sparkles.radius = crownSize * 0.8f;
    sparkles.rate = 16;
    sparkles.startSize = 44;
    sparkles.endSize = 10;
    sparkles.startColor = Color::Rgb(0xFFF1A8);
    sparkles.Seed(7);

    Node& button = Place(background, "Claim", 90, buttonTop, {panel.x - 180, 130});
    AddImage(button, "button_primary", {1, 1, 1, 1}, true);
    button.AddComponent<engine::Button>();
    Node& label = Child(button, "Label");
    Layout::Stretch(label, 24, 16, 24, 4);
    Text& text = AddText(label, TheTables().Get("en", "rewards_claim"), kLatinFont, 60, kTextLight);
    Outlined(text, kGoldOutline);
}

void GalleryView::BuildLanguagesCard(Node& card) {
    CardTitle(card, "Languages, sized alike by TextEqualer");
    const Vec2 size = card.Rect().sizeDelta;
    const auto& languages = Languages();
    const auto& keys = LanguageKeys();
    const float labelW = 64;
    const float inner = size.x - 2 * kCardInset - labelW;
    // The last key is the long one: its column gets more room.
    std::vector<float> weights(keys.size(), 1.0f);
    weights.back() = 1.6f;
    float total = 0;
    for (float w : weights) total += w;
    const float rowH = 44;
    std::vector<TextEqualer*> equalers;
    for (size_t k = 0; k < keys.size(); ++k) {
        equalers.push_back(&Child(card, "Equaler_" + keys[k]).AddComponent<TextEqualer>());
    }
    for (size_t l = 0; l < languages.size(); ++l) {
        const float y = 92 + static_cast<float>(l) * (rowH + 6);
        Node& code = Place(card, "Code_" + languages[l], kCardInset, y, {labelW, rowH});
        std::string upper = languages[l];
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        AddText(code, upper, kLatinFont, 28, kTextMuted, TextAlign::Left);
        float x = kCardInset + labelW;
        for (size_t k = 0; k < keys.size(); ++k) {
            const float column = inner * weights[k] / total;
            Node& chip = Place(card, languages[l] + "_" + keys[k], x, y, {column - 10, rowH});
            x += column;
            AddImage(chip, "counter_pill", {1, 1, 1, 0.9f});
            Node& label = Child(chip, "Text");
            Layout::Stretch(label, 18, 4, 18, 4);
            Text& text = AddText(label, OneLine(TheTables().Get(languages[l], keys[k])), FontFor(languages[l]), 34,
                                 kTextLight);
            text.bestFit = true;
            text.minSize = 12;
            text.wrap = false;
            equalers[k]->Texts.push_back(&text);
        }
    }
    for (TextEqualer* equaler : equalers) equaler->EqualTexts();
}

void GalleryView::BuildListCard(Node& card) {
    CardTitle(card, "List");
    const Vec2 size = card.Rect().sizeDelta;
    Node& viewport = Place(card, "Viewport", kCardInset - 14, 90, {size.x - 2 * kCardInset + 28, size.y - 90 - 46});
    AddImage(viewport, "", {1, 1, 1, 0}, true);
    viewport.AddComponent<engine::Mask>();
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    scrollView_ = &viewport;

    const float rowH = 100, gap = 12;
    const int count = 12;
    Node& content = Child(viewport, "Content");
    content.Rect().anchorMin = {0, 1};
    content.Rect().anchorMax = {1, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().sizeDelta = {0, static_cast<float>(count) * (rowH + gap)};
    scroll.SetContent(&content);
    const float rowW = viewport.Rect().sizeDelta.x;
    for (int i = 0; i < count; ++i) {
        Node& row = Place(content, "Row" + std::to_string(i), 0, static_cast<float>(i) * (rowH + gap), {rowW, rowH});
        AddImage(row, "panel_list_item", {1, 1, 1, 1}, true);
        row.AddComponent<engine::Button>();
        Node& name = Place(row, "Title", 36, 14, {rowW - 170, 64});
        AddText(name, OneLine(TheTables().Get("en", "game_level")) + "1-" + std::to_string(i + 1), kLatinFont, 40,
                kTextDark, TextAlign::Left);
        Node& icon = Place(row, "Icon", rowW - 120, 8, {84, 84});
        AddImage(icon, i % 3 == 0 ? "crown" : "icon_coin", {1, 1, 1, i % 3 == 2 ? 0.45f : 1.0f});
    }
    scroll.SetVerticalNormalizedPosition(0.82f);
}

void GalleryView::BuildButtonsCard(Node& card) {
    const Vec2 size = card.Rect().sizeDelta;
    SectionLabel(card, "Buttons and particles", 8, 0, size.x);
    Node& well = Place(card, "Well", 0, 48, {size.x, size.y - 48});
    AddImage(well, "", kWell);

    Node& play = Place(well, "Play", 40, 30, {size.x - 80, 140});
    AddImage(play, "button_primary", {1, 1, 1, 1}, true);
    play.AddComponent<engine::Button>().onClick.Subscribe(Lifetime(), [this] { OnPlay(); });
    Node& playLabel = Child(play, "Label");
    Layout::Stretch(playLabel, 110, 16, 24, 4);
    Text& playText = AddText(playLabel, TheTables().Get("en", "game_start"), kLatinFont, 64, kTextLight);
    Outlined(playText, kGoldOutline);
    Node& playIcon = Place(play, "Icon", 12, 18, {90, 90});
    AddImage(playIcon, "icon_energy");
    Node& badge = Place(play, "Badge", size.x - 80 - 56, -18, {72, 72});
    AddImage(badge, "badge");
    Node& badgeNumber = Child(badge, "Number");
    Layout::Stretch(badgeNumber, 0, 4, 0, 0);
    AddText(badgeNumber, "3", kLatinFont, 34, kTextLight);

    Node& burst = Place(play, "Burst", (size.x - 80) / 2, 75, {0, 0});
    burst_ = &burst.AddComponent<engine::ParticleEmitter>();
    burst_->UseBurstPreset();
    burst_->sprite = "sparkle";
    burst_->startSize = 46;
    burst_->endSize = 12;
    burst_->speed = 520;
    burst_->burst = 26;
    burst_->startColor = Color::Rgb(0xFFE88A);
    burst_->playOnEnable = false;
    burst_->Seed(11);

    const float small = (size.x - 80 - 20) / 2;
    Node& hint = Place(well, "Hint", 40, 192, {small, 110});
    AddImage(hint, "button_secondary", {1, 1, 1, 1}, true);
    hint.AddComponent<engine::Button>();
    Node& hintIcon = Place(hint, "Icon", 12, 14, {80, 80});
    AddImage(hintIcon, "icon_hint");
    Node& hintLabel = Child(hint, "Label");
    Layout::Stretch(hintLabel, 90, 14, 14, 4);
    Text& hintText = AddText(hintLabel, "3", kLatinFont, 46, kTextLight);
    Outlined(hintText, kLilyOutline);

    Node& video = Place(well, "Video", 60 + small, 192, {small, 110});
    AddImage(video, "button_secondary", {1, 1, 1, 1}, true);
    auto& disabled = video.AddComponent<engine::Button>();
    disabled.interactable = false;
    Node& videoIcon = Place(video, "Icon", 12, 14, {80, 80});
    AddImage(videoIcon, "icon_video");
    Node& videoLabel = Child(video, "Label");
    Layout::Stretch(videoLabel, 90, 14, 14, 4);
    Text& videoText = AddText(videoLabel, "+1", kLatinFont, 46, kTextLight);
    Outlined(videoText, kLilyOutline);

    // A firefly with a trail wanders over the well.
    Node& firefly = Place(well, "Firefly", size.x / 2, 40, {44, 44});
    AddImage(firefly, "glow", Color::Rgb(0xFFF6A8, 0.9f));
    auto& trail = Child(firefly, "Trail").AddComponent<engine::ParticleEmitter>();
    trail.GetNode().Rect().sizeDelta = {0, 0};
    trail.UseTrailPreset();
    trail.sprite = "glow";
    trail.startColor = Color::Rgb(0xFFF6A8, 0.8f);
    trail.startSize = 30;
    trail.endSize = 6;
    trail.lifetime = 0.7f;
    trail.Seed(3);
    firefly_ = &firefly;
}

void GalleryView::BuildPopupButtons(Node& parent, float top) {
    const float width = parent.Rect().Size(GetScene().Root().Rect().sizeDelta).x;
    constexpr float kSide = 20, kGap = 16, kHeight = 110;
    const float buttonW = (width - 2 * kSide - 2 * kGap) / 3;
    struct Entry {
        const char* name;
        const char* label;
        const char* sprite;
        Color outline;
        void (*open)(GalleryView&);
    };
    // The OK of the two-button popup pays 25 coins, so a second press while it
    // slides out would show as a second payment: it must not.
    const Entry entries[] = {
        {"PopupTwoButtons", "Two buttons", "button_primary", kGoldOutline,
         [](GalleryView& view) {
             PopUp::inst()->Popup(Localization::GetText("common_savedGame"), [&view] { view.OnPlay(); }, {});
         }},
        {"PopupOneButton", "One button", "button_secondary", kLilyOutline,
         [](GalleryView&) { PopUp::inst()->PopupInfo(Localization::GetText("util_noInternet"), {}); }},
        {"PopupWait", "Wait", "button_secondary", kLilyOutline, [](GalleryView&) { PopUp::inst()->PopupWait(); }},
    };
    float x = kSide;
    for (const Entry& entry : entries) {
        Node& button = Place(parent, entry.name, x, top, {buttonW, kHeight});
        x += buttonW + kGap;
        AddImage(button, entry.sprite, {1, 1, 1, 1}, true);
        auto open = entry.open;
        button.AddComponent<engine::Button>().onClick.Subscribe([this, open] {
            if (PopUp::inst()) open(*this);
        });
        Node& label = Child(button, "Label");
        Layout::Stretch(label, 20, 14, 20, 4);
        Text& text = AddText(label, entry.label, kLatinFont, 44, kTextLight);
        text.bestFit = true;
        text.wrap = false;
        Outlined(text, entry.outline);
    }
}

void GalleryView::Show() { GetNode().SetActive(true); }

void GalleryView::Hide() { GetNode().SetActive(false); }

bool GalleryView::isActive() const { return GetNode().ActiveInHierarchy(); }

void GalleryView::RefreshContent() {
    if (started_) Build();
}

void GalleryView::OnPlay() {
    coins_ += 25;
    if (coinText_) coinText_->text = WithThousands(coins_);
    if (burst_) burst_->Play();
}

engine::Routine GalleryView::PopupLoop() {
    // In as the game's popups come in (0.4 s, circular ease out, the tint to 0.65),
    // a while on screen, out in 0.25 s, a pause, and again.
    co_await engine::Wait(0.15f);
    while (true) {
        if (popupPanel_ && popupTint_) {
            engine::ui::MoveY(*popupPanel_, 0, 0.4f).SetEase(engine::Ease::OutCirc);
            engine::ui::Fade(*popupTint_->GetComponent<Image>(), 0.65f, 0.4f);
        }
        co_await engine::Wait(0.6f);
        // Only the sparkle: the coin counter is left to real taps, so scripts can read it.
        if (burst_) burst_->Play();
        co_await engine::Wait(3.0f);
        if (popupPanel_ && popupTint_) {
            engine::ui::MoveY(*popupPanel_, popupHidden_, 0.25f).SetEase(engine::Ease::InCirc);
            engine::ui::Fade(*popupTint_->GetComponent<Image>(), 0, 0.25f);
        }
        co_await engine::Wait(1.0f);
    }
}

engine::Routine GalleryView::FireflyFlight() {
    while (true) {
        if (firefly_) {
            Node* well = firefly_->Parent();
            const Vec2 size = well ? well->Rect().sizeDelta : Vec2{400, 280};
            const float t = GetScene().Time().time;
            firefly_->Rect().anchoredPosition = {size.x * (0.5f + 0.42f * std::sin(t * 1.3f)) - 22,
                                                 -size.y * (0.5f + 0.38f * std::sin(t * 2.1f + 0.6f)) + 22};
        }
        co_await engine::NextFrame();
    }
}
