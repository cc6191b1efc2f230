// GalleryView: the sprite sheet and the cards: fonts, the popup, the languages, the list, the buttons.
#include "game/gallery/GalleryView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/TextEqualer.h"
#include "game/gallery/GalleryKit.h"
#include "game/views/PopUp.h"

using engine::Color;
using engine::Image;
using engine::Layout;
using engine::Node;
using engine::Text;
using engine::TextAlign;
using engine::Vec2;

namespace {

using namespace gallery_kit;
using namespace palette;

// Names the sprite under the pointer in the sheet's heading (a tap does the same on a touch screen).
class SpriteNameOnHover : public engine::Component,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler,
                          public engine::IPointerClickHandler {
public:
    // The idle text is what the heading returns to when the pointer leaves. The heading is shared
    // by the whole sheet and is not owned here.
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

} // namespace

// Fills a band of the given height with the manifest's sprites in a grid and returns the band's
// lower edge, where the next section can start. That edge is the same whether there are many
// sprites or none.
float GalleryView::BuildSpriteSheet(Node& parent, float top, float height) {
    const std::vector<std::string> names = ManifestOrder();
    spriteCount_ = static_cast<int>(names.size());
    const float width = parent.Rect().Size(GetScene().Root().Rect().sizeDelta).x;
    constexpr float kSide = 20;
    const float labelHeight = 48;

    Node& label = SectionLabel(parent, "", kSide + 8, top, width - 2 * kSide);
    spriteHeader_ = label.GetComponent<Text>();
    // Must be set before the cells are built: each cell's hover component takes a copy of this
    // text as the one to restore.
    spriteHeader_->text = "Sprites: " + std::to_string(names.size()) + " in the manifest";

    Node& sheet = Place(parent, "SpriteSheet", kSide, top + labelHeight, {width - 2 * kSide, height - labelHeight});
    AddImage(sheet, "", kWell);
    if (names.empty()) return top + height;

    // The largest square cell that fits them all, with a caption under each when it is big enough to read.
    const float sheetW = width - 2 * kSide - 16, sheetH = height - labelHeight - 12;
    float cell = 8;
    int columns = 1;
    bool captions = false;
    // Tries sizes from 200 down in steps of 2 and stops at the first that fits, which is therefore
    // the largest. With 60 sprites in 1000 by 700, size 96 gives 10 columns and 6 rows of 96 + 34
    // = 130, or 780, too high; size 94 drops the captions and needs 6 * 94 = 564, so it is taken.
    for (float c = 200; c >= 8; c -= 2) {
        const bool withCaption = c >= 96;
        const float cellH = c + (withCaption ? 34 : 0);
        // At least one column, because the next line divides by this number when the sheet is
        // narrower than a cell.
        const int cols = std::max(1, static_cast<int>(sheetW / c));
        // Division rounded up, so a last row that is only partly filled still counts: 60 sprites
        // in 7 columns give (60 + 6) / 7 = 9 rows.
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
    // Shares the width left over by whole columns between both sides: 10 columns of 94 in 1000
    // leave 60, so the grid starts at 8 + 30 = 38.
    const float x0 = 8 + (sheetW - used) / 2;
    for (size_t i = 0; i < names.size(); ++i) {
        // Fills row by row: with 10 columns, index 13 is column 3 of row 1.
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        Node& slot = Place(sheet, names[i], x0 + static_cast<float>(col) * cell, 6 + static_cast<float>(row) * cellH,
                           {cell, cellH});
        Node& ground = Place(slot, "Ground", 3, 3, {cell - 6, cell - 6});
        // Two faint strengths alternate like a chessboard, so neighbouring cells can be told apart
        // even where a sprite has no clear edge.
        AddImage(ground, "", Color::Rgb(0xFFFFFF, (col + row) % 2 == 0 ? 0.07f : 0.04f));
        Node& picture = Place(slot, "Sprite", 8, 8, {cell - 16, cell - 16});
        Image& image = AddImage(picture, names[i], {1, 1, 1, 1}, true);
        image.preserveAspect = true;
        picture.AddComponent<SpriteNameOnHover>(spriteHeader_, spriteHeader_->text, names[i]);
        if (captions) {
            // Starts 4 above the square's lower edge but still below the picture, which ends at
            // cell - 8. It ends at cell + 32, inside the 34 added to the slot for captions.
            Node& caption = Place(slot, "Name", 0, cell - 4, {cell, 36});
            Text& text = AddText(caption, Spaced(names[i]), kLatinFont, 17, kTextLight);
            text.bestFit = true;
            text.minSize = 11;
            text.lineSpacing = 0.9f;
        }
    }
    return top + height;
}

// Shows the same message in three languages once per font, so a font's handling of each script can
// be compared. Positions come from the card's sizeDelta, read once here, so the card must have its
// final size before the call.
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
        // The weights add up to 3.15, the divisor below, so the three columns fill the width
        // exactly: an inner width of 630 splits into 200, 250 and 180. A changed weight needs a
        // new divisor.
        float x = kCardInset;
        for (int i = 0; i < 3; ++i) {
            const float column = inner * weights[i] / 3.15f;
            // The sample is 10 narrower than its column, which keeps a gap to the next language.
            Node& sample = Place(card, languages[i], x, y + 30, {column - 10, 60});
            x += column;
            Text& text = AddText(sample, OneLine(TheTables().Get(languages[i], "game_timeIsOut")), row.font, 40,
                                 kTextDark, TextAlign::Left);
            text.bestFit = true;
            text.minSize = 16;
            text.wrap = false;
        }
        // 30 for the font's name, 60 for the samples and 8 of space; the rows start at 96, 194 and
        // 292.
        y += 98;
    }
}

// Builds a small copy of a game popup at 0.7 scale inside a masked screen. The panel is left in
// its hidden position and the tint fully transparent; popupPanel_, popupTint_ and popupHidden_
// keep what is needed to move it from there.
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
    // Divided by the scale so that the panel nearly fills the screen once shrunk: for a screen 700
    // wide, 1000 - 30 = 970, shown as 679. The margin is always 30 * 0.7 = 21 in total.
    background.Rect().sizeDelta = {screenSize.x / 0.7f - 30, screenSize.y / 0.7f - 30};
    background.Rect().scale = {0.7f, 0.7f};
    // A full screen height below the centre. The shown panel is 21 shorter than the screen, so it
    // lies wholly under the lower edge, where the mask cuts it off.
    popupHidden_ = -screenSize.y;
    background.Rect().anchoredPosition = {0, popupHidden_};
    AddImage(background, "popup_panel", {1, 1, 1, 1}, true);
    popupPanel_ = &background;
    // The panel's size before scaling. Its children are placed in these units and shrink with it,
    // so the scale must not be applied to them again.
    const Vec2 panel = background.Rect().sizeDelta;

    // Laid out from both ends of the panel: title and crown from the top, the button from the bottom.
    Node& title = Place(background, "Title", 90, 64, {panel.x - 90 - 150, 80});
    Text& titleText = AddText(title, TheTables().Get("en", "rewards_header"), kLatinFont, 64, kTextDark);
    titleText.bestFit = true;

    Node& close = Place(background, "Close", panel.x - 20 - 116, 12, {116, 116});
    AddImage(close, "icon_close", {1, 1, 1, 1}, true);
    close.AddComponent<engine::Button>();

    // The button is 130 high and stays 84 above the panel's lower edge.
    const float buttonTop = panel.y - 84 - 130;
    // The free height between the title, which ends at 144, and the button. A panel 600 high gives
    // 386 - 150 = 236, so the crown keeps its full 170 at y 183; one 500 high gives 136, and the
    // crown shrinks to 126 at y 155. The panel must be higher than 374 for any crown to remain.
    const float crownSpace = buttonTop - 150;
    const float crownSize = std::min(170.0f, crownSpace - 10);
    const float crownY = 150 + (crownSpace - crownSize) / 2;
    // 1.7 times the crown and centred on it, hence half of 1.7, or 0.85, taken off the crown's
    // middle in both directions.
    Node& glow = Place(background, "Glow", panel.x / 2 - crownSize * 0.85f, crownY + crownSize / 2 - crownSize * 0.85f,
                       {crownSize * 1.7f, crownSize * 1.7f});
    AddImage(glow, "glow_gold", {1, 1, 1, 0.9f});
    Node& crown = Place(background, "Crown", panel.x / 2 - crownSize / 2, crownY, {crownSize, crownSize});
    AddImage(crown, "crown");
    // A node without size at the crown's middle; the spread comes from the emitter's radius, which
    // is set from the crown's size and so follows it on a small panel.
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

// Lays out one row per language and one column per text key. Each column has its own TextEqualer
// that gathers the column's texts over the rows, so a key is sized alike across languages while
// different keys may differ. LanguageKeys must not be empty, since the last weight is changed
// without a check.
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
    // The widths are shares of this sum, so they fill the row for any number of keys: four keys
    // give 4.6, and an inner width of 460 becomes 100, 100, 100 and 160.
    for (float w : weights) total += w;
    const float rowH = 44;
    std::vector<TextEqualer*> equalers;
    for (size_t k = 0; k < keys.size(); ++k) {
        equalers.push_back(&Child(card, "Equaler_" + keys[k]).AddComponent<TextEqualer>());
    }
    for (size_t l = 0; l < languages.size(); ++l) {
        // Rows are 44 high with 6 between them, starting at 92, 142, 192 and so on.
        const float y = 92 + static_cast<float>(l) * (rowH + 6);
        Node& code = Place(card, "Code_" + languages[l], kCardInset, y, {labelW, rowH});
        std::string upper = languages[l];
        // Shifts each letter by the distance between the two ASCII cases, which is right for a to
        // z only. A code with a hyphen, digit or capital would come out garbled here.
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
            Text& text =
                AddText(label, OneLine(TheTables().Get(languages[l], keys[k])), FontFor(languages[l]), 34, kTextLight);
            text.bestFit = true;
            text.minSize = 12;
            text.wrap = false;
            equalers[k]->Texts.push_back(&text);
        }
    }
    // Run after the last row, because an equaler can only match the texts already in its list;
    // called earlier, it would miss the later languages.
    for (TextEqualer* equaler : equalers) equaler->EqualTexts();
}

// Builds a scrolling list of twelve rows: the viewport masks, the content below it holds the rows
// and is what the ScrollRect moves.
void GalleryView::BuildListCard(Node& card) {
    CardTitle(card, "List");
    const Vec2 size = card.Rect().sizeDelta;
    // Reaches 14 beyond the card's inset on both sides, which the 28 in the width makes up for.
    Node& viewport = Place(card, "Viewport", kCardInset - 14, 90, {size.x - 2 * kCardInset + 28, size.y - 90 - 46});
    AddImage(viewport, "", {1, 1, 1, 0}, true);
    viewport.AddComponent<engine::Mask>();
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    scrollView_ = &viewport;

    const float rowH = 100, gap = 12;
    const int count = 12;
    Node& content = Child(viewport, "Content");
    // Tied to the viewport's upper edge and stretched across it, with the pivot at the top, so the
    // content hangs down from there. A sizeDelta of 0 in x then means as wide as the viewport; the
    // height is 12 * 112 = 1344.
    content.Rect().anchorMin = {0, 1};
    content.Rect().anchorMax = {1, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().sizeDelta = {0, static_cast<float>(count) * (rowH + gap)};
    scroll.SetContent(&content);
    // Taken from the viewport because the stretched content has a sizeDelta of 0 in x, which would
    // give rows without width.
    const float rowW = viewport.Rect().sizeDelta.x;
    for (int i = 0; i < count; ++i) {
        Node& row = Place(content, "Row" + std::to_string(i), 0, static_cast<float>(i) * (rowH + gap), {rowW, rowH});
        AddImage(row, "panel_list_item", {1, 1, 1, 1}, true);
        row.AddComponent<engine::Button>();
        Node& name = Place(row, "Title", 36, 14, {rowW - 170, 64});
        AddText(name, OneLine(TheTables().Get("en", "game_level")) + "1-" + std::to_string(i + 1), kLatinFont, 40,
                kTextDark, TextAlign::Left);
        Node& icon = Place(row, "Icon", rowW - 120, 8, {84, 84});
        // Repeats every three rows: a crown, a coin, then a coin faded to 0.45.
        AddImage(icon, i % 3 == 0 ? "crown" : "icon_coin", {1, 1, 1, i % 3 == 2 ? 0.45f : 1.0f});
    }
    // Set last: the position is a share of the scrollable height, which is known only once the
    // content has its size and belongs to the ScrollRect.
    scroll.SetVerticalNormalizedPosition(0.82f);
}

// Shows the button styles next to each other, one of them disabled, with the burst and trail
// emitters. burst_ and firefly_ are kept as members, since both effects are driven after the card
// is built.
void GalleryView::BuildButtonsCard(Node& card) {
    const Vec2 size = card.Rect().sizeDelta;
    SectionLabel(card, "Buttons and particles", 8, 0, size.x);
    Node& well = Place(card, "Well", 0, 48, {size.x, size.y - 48});
    AddImage(well, "", kWell);

    Node& play = Place(well, "Play", 40, 30, {size.x - 80, 140});
    AddImage(play, "button_primary", {1, 1, 1, 1}, true);
    // The handler holds this, so the subscription is given the view's Lifetime to go with it.
    play.AddComponent<engine::Button>().onClick.Subscribe(Lifetime(), [this] { OnPlay(); });
    Node& playLabel = Child(play, "Label");
    Layout::Stretch(playLabel, 110, 16, 24, 4);
    Text& playText = AddText(playLabel, TheTables().Get("en", "game_start"), kLatinFont, 64, kTextLight);
    Outlined(playText, kGoldOutline);
    Node& playIcon = Place(play, "Icon", 12, 18, {90, 90});
    AddImage(playIcon, "icon_energy");
    // Measured from the button's width, size.x - 80: the badge sticks out 16 to the right and 18
    // above the corner.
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
    // The burst belongs to an event, so it must not go off merely because the card becomes active.
    burst_->playOnEnable = false;
    burst_->Seed(11);

    // Two small buttons and the 20 between them are as wide as Play above: for a card 500 wide,
    // (420 - 20) / 2 = 200, which puts the second at 60 + 200 = 260.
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
    // A child of the firefly, so the emitter is carried along when the firefly is moved.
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

// Places three equal buttons in a row, each opening one kind of the game's real popup. At a width
// of 1080 a button is (1080 - 40 - 32) / 3 = 336 wide, and they start at 20, 372 and 724.
void GalleryView::BuildPopupButtons(Node& parent, float top) {
    const float width = parent.Rect().Size(GetScene().Root().Rect().sizeDelta).x;
    constexpr float kSide = 20, kGap = 16, kHeight = 110;
    const float buttonW = (width - 2 * kSide - 2 * kGap) / 3;
    struct Entry {
        const char* name;
        const char* label;
        const char* sprite;
        Color outline;
        // A plain function pointer, so the lambdas in the table cannot capture anything; the view
        // reaches them as the argument.
        void (*open)(GalleryView&);
    };
    // The OK of the two-button popup pays 25 coins, so a second press while it
    // slides out would show as a second payment: it must not.
    const Entry entries[] = {
        {"PopupTwoButtons", "Two buttons", "button_primary", kGoldOutline,
         [](GalleryView& view) {
             // The text is looked up at the press and not when the button is built, so it follows
             // the language in use at that time.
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
        // Copied out of the table because entries is gone when this method returns, while the
        // handler lives on with the button.
        auto open = entry.open;
        button.AddComponent<engine::Button>().onClick.Subscribe([this, open] {
            // Tested at each press, so the buttons can be built before the popup exists; until
            // then a press does nothing.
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
