// TopPanelFacade: builds the phone and the tablet bar and picks the one that suits the device.
#include "game/topbar/TopPanelFacade.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Palette.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/EnergyButton.h"
#include "game/topbar/HeadingFit.h"
#include "game/views/UiKit.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

template <class T>
T* TopPanelFacade::Chosen(const Pair<T>& pair) {
    Initialize();
    return pad_ ? pair.pad : pair.normal;
}

void TopPanelFacade::Initialize() {
    if (initialized) return;
    initialized = true;
    ApplicationController* app = ApplicationController::inst();
    pad_ = app && app->IsPad();
    if (topPanel.normal) topPanel.normal->SetActive(!pad_);
    if (topPanel.pad) topPanel.pad->SetActive(pad_);
}

engine::Text* TopPanelFacade::HeaderText() { return Chosen(headerText); }
engine::Text* TopPanelFacade::HeaderTimedText() { return Chosen(headerTimedText); }
engine::Text* TopPanelFacade::TimerText() { return Chosen(timerText); }
engine::Text* TopPanelFacade::HintPriceText() { return Chosen(hintPriceText); }
engine::Text* TopPanelFacade::CoinsText() { return Chosen(coinsText); }
engine::Button* TopPanelFacade::VideoHintBtn() { return Chosen(videoHintBtn); }
engine::Node* TopPanelFacade::HintBtnsContainer() { return Chosen(hintBtnsContainer); }
engine::Button* TopPanelFacade::HintBtn() { return Chosen(hintBtn); }
engine::Image* TopPanelFacade::HintBtnAnim() { return Chosen(hintBtnAnim); }
engine::Image* TopPanelFacade::BorderHighlight() { return Chosen(borderHighlight); }
engine::Image* TopPanelFacade::CenterHighlight() { return Chosen(centerHighlight); }
engine::Button* TopPanelFacade::BackButton() { return Chosen(backButton); }
engine::Node* TopPanelFacade::EnergySlot() { return Chosen(energySlot); }

namespace {

// The bar is laid out at the phone's size, 1080 by 200 (docs/ART.md: a 170 body, the
// hem and shadow below it, content in the top 150). The tablet bar is the same layout
// at kPadScale on a wider design width, so it spans the screen but its parts are smaller.
constexpr float kDesignWidth = 1080;
constexpr float kBarHeight = 200;
constexpr float kPadScale = 0.85f;
constexpr float kContentMiddle = -88; // from the bar's top, the middle of its body
// The round buttons: at least 48 dp to a finger on the phone, and on the tablet's smaller bar too.
constexpr float kButton = 130;
constexpr float kPadButton = 150;
// Where the idle sweep waits, beside the bulb (the level screen moves it from here to -116).
constexpr float kSweepStart = 116;
constexpr float kSide = 30;
constexpr float kGap = 14;
constexpr Vec2 kCounter{220, 80};
// The energy shows a count of one or two figures (or the infinity sign): a shorter pill,
// which leaves the heading more room.
constexpr Vec2 kEnergy{180, 80};
// The heading's style, and the height of its box: two lines stay on the bar's body.
constexpr int kHeadingSize = 64;
constexpr float kHeadingHeight = 120;
constexpr float kCounterIcon = 110;
constexpr float kCounterIconOverlap = 35;
constexpr float kEnergyIconOut = 6;
// Numbers you win or pay, on dark ground.
constexpr engine::Color kTextGold = engine::Color::Rgb(0xFFD65A);

// A node by its middle, `x` from the left (negative: from the right) edge of the content.
Node& Place(Node& parent, const std::string& name, Vec2 size, float x, float y = kContentMiddle) {
    Node& node = parent.CreateChild(name);
    const bool fromRight = x < 0;
    node.Rect().anchorMin = node.Rect().anchorMax = {fromRight ? 1.0f : 0.0f, 1};
    node.Rect().pivot = {0.5f, 0.5f};
    node.Rect().sizeDelta = size;
    node.Rect().anchoredPosition = {x, y};
    return node;
}

// A recessed counter with its icon overlapping the left end and the number in it.
engine::Text& Counter(Node& node, const std::string& icon, const std::string& value) {
    uikit::AddImage(node, "counter_pill");
    Node& iconNode = node.CreateChild(node.Name() + "Icon");
    Layout::Anchor(iconNode, AnchorPoint::Left, {kCounterIcon, kCounterIcon}, {-kCounterIconOverlap, 0});
    uikit::AddImage(iconNode, icon).preserveAspect = true;
    Node& label = node.CreateChild(node.Name() + "Text");
    Layout::Stretch(label, kCounterIcon - kCounterIconOverlap + 4, 6, 24, 6);
    engine::Text& text = uikit::AddText(label, value, 48, palette::kTextLight);
    text.wrap = false;
    uikit::Outlined(text, palette::kBarOutline);
    return text;
}

// The parts of one variant on `content`, a node of the design width.
void BuildVariant(TopPanelFacade& facade, Node& content, float contentWidth, bool pad, const TopPanelOptions& options) {
    auto pick = [pad](auto& pair) -> auto*& { return pad ? pair.pad : pair.normal; };
    const float button = pad ? kPadButton : kButton;

    // Left to right: back, energy; right to left: hint, video, coins. The heading takes
    // the middle of what is left, so no part ever covers it.
    float left = kSide;
    float right = contentWidth - kSide;

    engine::Button& back = uikit::AddIconButton(content, "backButton", "icon_back", options.onBack);
    Node& backNode = back.GetNode();
    backNode.Rect().anchorMin = backNode.Rect().anchorMax = {0, 1};
    backNode.Rect().sizeDelta = {button, button};
    backNode.Rect().anchoredPosition = {kSide + button / 2, kContentMiddle - 6};
    backNode.SetActive(options.backButton);
    if (options.backButton) left += button + kGap;
    pick(facade.backButton) = &back;

    // The energy's bolt stands out of its slot by kEnergyIconOut on the left.
    Node& energy = Place(content, "energySlot", kEnergy, left + kEnergyIconOut + kEnergy.x / 2);
    energy.SetActive(options.energy);
    if (options.energy) left += kEnergyIconOut + kEnergy.x + kGap;
    pick(facade.energySlot) = &energy;

    // The hint group: the paid hint with its price tag, the video hint beside it.
    const float hintsWidth = 2 * button + 2 * kGap + 8;
    Node& hints = Place(content, "hintBtnsContainer", {hintsWidth, 150}, -(kSide + hintsWidth / 2));
    hints.SetActive(options.hints);
    if (options.hints) right -= hintsWidth + kGap;
    pick(facade.hintBtnsContainer) = &hints;

    // Behind the paid hint: its pulsing glow while hint mode is armed.
    Node& anim = hints.CreateChild("hintBtnAnim");
    Layout::Anchor(anim, AnchorPoint::Right, {button * 1.6f, button * 1.6f}, {button * 0.3f, 4});
    engine::Image& animImage = uikit::AddImage(anim, "glow_gold");
    anim.SetActive(false);
    pick(facade.hintBtnAnim) = &animImage;

    Node& hintNode = hints.CreateChild("hintBtn");
    Layout::Anchor(hintNode, AnchorPoint::Right, {button, button}, {0, 4});
    uikit::AddImage(hintNode, "icon_hint", true).preserveAspect = true;
    engine::Button& hintButton = hintNode.AddComponent<engine::Button>();
    pick(facade.hintBtn) = &hintButton;

    // The idle sweep runs across the bulb inside its square, from 116 to -116.
    Node& sweep = hintNode.CreateChild("hintSweep");
    sweep.Rect().StretchToParent();
    sweep.AddComponent<engine::Mask>().showMaskGraphic = false;
    for (const char* name : {"borderHighlight", "centerHighlight"}) {
        const bool border = std::string(name) == "borderHighlight";
        Node& band = sweep.CreateChild(name);
        Layout::Center(band, {border ? 64.0f : 28.0f, button * 1.2f}, {kSweepStart, 0});
        band.Rect().angle = -20;
        engine::Image& image = uikit::AddImage(band, border ? "sweep_band" : "sweep_core");
        pick(border ? facade.borderHighlight : facade.centerHighlight) = &image;
    }

    Node& price = hintNode.CreateChild("hintPrice");
    Layout::Anchor(price, AnchorPoint::Bottom, {112, 52}, {0, -18});
    uikit::AddImage(price, "price_tag");
    Node& priceLabel = price.CreateChild("hintPriceText");
    Layout::Stretch(priceLabel, 44, 6, 10, 6);
    engine::Text& priceText = uikit::AddText(priceLabel, "", 38, kTextGold);
    priceText.wrap = false;
    uikit::Outlined(priceText, palette::kBarOutline);
    pick(facade.hintPriceText) = &priceText;

    Node& video = hints.CreateChild("videoHintBtn");
    Layout::Anchor(video, AnchorPoint::Left, {button, button}, {0, 4});
    uikit::AddImage(video, "icon_video", true).preserveAspect = true;
    pick(facade.videoHintBtn) = &video.AddComponent<engine::Button>();

    const float coinsWidth = options.hints ? kCounter.x - 30 : kCounter.x;
    Node& coins = Place(content, "coins", {coinsWidth, kCounter.y}, -(contentWidth - right) - coinsWidth / 2);
    pick(facade.coinsText) = &Counter(coins, "icon_coin", "0");
    coins.SetActive(options.coins);
    if (options.coins) right -= coinsWidth + kCounterIconOverlap + kGap;

    // The heading in the free middle, fitted there whatever a view puts in it; a timed
    // level shows its heading over the timer instead.
    const float middle = (left + right) / 2;
    const float width = right - left;
    Node& heading = Place(content, "headerText", {width, kHeadingHeight}, middle, kContentMiddle - 6);
    engine::Text& headingText = uikit::AddText(heading, "", kHeadingSize, palette::kTextLight);
    headingText.wrap = false;
    headingText.lineSpacing = 0.85f;
    uikit::Outlined(headingText, palette::kBarOutline);
    uikit::Shadowed(headingText);
    auto& fit = heading.AddComponent<HeadingFit>();
    fit.text = &headingText;
    fit.room = {width, kHeadingHeight};
    fit.styleSize = kHeadingSize;
    pick(facade.headerText) = &headingText;

    Node& timed = Place(content, "headerTimedText", {width, 56}, middle, kContentMiddle + 30);
    engine::Text& timedText = uikit::AddText(timed, "", 44, palette::kTextLight);
    timedText.wrap = false;
    uikit::Outlined(timedText, palette::kBarOutline);
    timed.SetActive(false);
    pick(facade.headerTimedText) = &timedText;

    Node& timer = Place(content, "timerText", {std::min(width, 220.0f), 60}, middle, kContentMiddle - 30);
    engine::Text& timerText = uikit::AddText(timer, "", 48, kTextGold);
    timerText.wrap = false;
    uikit::Outlined(timerText, palette::kBarOutline);
    timer.SetActive(false);
    pick(facade.timerText) = &timerText;
}

// One variant: the bar's art over the whole band and the parts on a content node of
// the design width, scaled to fit.
Node& BuildBar(TopPanelFacade& facade, Node& root, const std::string& name, bool pad, const TopPanelOptions& options) {
    const float scale = pad ? kPadScale : 1.0f;
    Node& bar = root.CreateChild(name);
    Layout::BandTop(bar, kBarHeight * scale);
    Node& art = bar.CreateChild("barArt");
    art.Rect().StretchToParent();
    uikit::AddImage(art, "top_bar", true);

    Node& content = bar.CreateChild("content");
    content.Rect().anchorMin = {0.5f, 1};
    content.Rect().anchorMax = {0.5f, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().sizeDelta = {kDesignWidth / scale, kBarHeight};
    content.Rect().scale = {scale, scale};
    BuildVariant(facade, content, kDesignWidth / scale, pad, options);
    return bar;
}

} // namespace

TopPanelFacade& BuildTopPanel(Node& view, const TopPanelOptions& options) {
    Node& root = view.CreateChild("topPanel");
    Layout::BandTop(root, kBarHeight);
    auto& facade = root.AddComponent<TopPanelFacade>();
    facade.topPanel.normal = &BuildBar(facade, root, "topPanelNormal", false, options);
    facade.topPanel.pad = &BuildBar(facade, root, "topPanelPad", true, options);
    // The counters follow the player's coins and energy in both variants.
    for (bool pad : {false, true}) {
        if (options.coins) {
            engine::Text* coins = pad ? facade.coinsText.pad : facade.coinsText.normal;
            if (coins) coins->GetNode().AddComponent<CoinBalance>().text = coins;
        }
        if (options.energy) {
            engine::Node* slot = pad ? facade.energySlot.pad : facade.energySlot.normal;
            if (slot) BuildEnergyButton(*slot);
        }
    }
    // Created: the bar of the device is chosen now, before anyone reads a part.
    facade.Initialize();
    return facade;
}
