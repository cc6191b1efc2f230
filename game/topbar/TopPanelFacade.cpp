// TopPanelFacade: builds the phone and the tablet bar and picks the one that suits the device.
#include "game/topbar/TopPanelFacade.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/shell/ApplicationController.h"
#include "game/shell/Palette.h"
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

// One variant of the bar; `scale` grows its parts for the tablet's wider canvas.
void BuildVariant(TopPanelFacade& facade, Node& bar, bool pad, const TopPanelOptions& options) {
    auto pick = [pad](auto& pair) -> auto*& { return pad ? pair.pad : pair.normal; };
    const float height = bar.Rect().sizeDelta.y;

    Node& art = bar.CreateChild("barArt");
    art.Rect().StretchToParent();
    uikit::AddImage(art, "top_bar", true);

    engine::Button& back = uikit::AddIconButton(bar, "backButton", "icon_back", options.onBack);
    Layout::Anchor(back.GetNode(), AnchorPoint::Left, {height * 0.62f, height * 0.62f}, {height * 0.55f, 0});
    back.GetNode().SetActive(options.backButton);
    pick(facade.backButton) = &back;

    Node& heading = bar.CreateChild("headerText");
    Layout::Center(heading, {620, height * 0.6f});
    engine::Text& headingText = uikit::AddText(heading, "", 64, palette::kTextLight);
    uikit::Outlined(headingText, palette::kBarOutline);
    pick(facade.headerText) = &headingText;

    Node& timed = bar.CreateChild("headerTimedText");
    Layout::Center(timed, {420, height * 0.4f}, {-140, height * 0.12f});
    engine::Text& timedText = uikit::AddText(timed, "", 52, palette::kTextLight);
    uikit::Outlined(timedText, palette::kBarOutline);
    timed.SetActive(false);
    pick(facade.headerTimedText) = &timedText;

    Node& timer = bar.CreateChild("timerText");
    Layout::Center(timer, {300, height * 0.34f}, {-140, -height * 0.22f});
    engine::Text& timerText = uikit::AddText(timer, "", 48, palette::kTextLight);
    uikit::Outlined(timerText, palette::kBarOutline);
    timer.SetActive(false);
    pick(facade.timerText) = &timerText;

    Node& coins = bar.CreateChild("coins");
    Layout::Anchor(coins, AnchorPoint::Right, {260, height * 0.5f}, {-150, 0});
    uikit::AddImage(coins, "counter_pill");
    Node& coinIcon = coins.CreateChild("coinIcon");
    Layout::Anchor(coinIcon, AnchorPoint::Left, {height * 0.5f, height * 0.5f});
    uikit::AddImage(coinIcon, "icon_coin").preserveAspect = true;
    Node& coinsLabel = coins.CreateChild("coinsText");
    Layout::Stretch(coinsLabel, height * 0.5f, 0, 20, 0);
    pick(facade.coinsText) = &uikit::AddText(coinsLabel, "0", 44, palette::kTextLight);
    coins.SetActive(options.coins);

    Node& energy = bar.CreateChild("energySlot");
    Layout::Anchor(energy, AnchorPoint::Left, {260, height * 0.5f}, {height * 1.05f + 130, 0});
    energy.SetActive(options.energy);
    pick(facade.energySlot) = &energy;

    Node& hints = bar.CreateChild("hintBtnsContainer");
    Layout::Anchor(hints, AnchorPoint::Right, {420, height}, {-20, 0});
    hints.SetActive(options.hints);
    pick(facade.hintBtnsContainer) = &hints;

    Node& hintNode = hints.CreateChild("hintBtn");
    Layout::Anchor(hintNode, AnchorPoint::Right, {height * 0.8f, height * 0.8f});
    uikit::AddImage(hintNode, "icon_hint", true).preserveAspect = true;
    pick(facade.hintBtn) = &hintNode.AddComponent<engine::Button>();

    Node& anim = hintNode.CreateChild("hintBtnAnim");
    anim.Rect().StretchToParent();
    engine::Image& animImage = uikit::AddImage(anim, "glow");
    anim.SetActive(false);
    pick(facade.hintBtnAnim) = &animImage;

    Node& price = hints.CreateChild("hintPriceText");
    Layout::Anchor(price, AnchorPoint::Right, {140, height * 0.4f}, {-height * 0.8f, -height * 0.2f});
    pick(facade.hintPriceText) = &uikit::AddText(price, "", 40, palette::kTextLight);

    Node& video = hints.CreateChild("videoHintBtn");
    Layout::Anchor(video, AnchorPoint::Right, {height * 0.7f, height * 0.7f}, {-height * 0.8f - 150, 0});
    uikit::AddImage(video, "icon_video", true).preserveAspect = true;
    pick(facade.videoHintBtn) = &video.AddComponent<engine::Button>();

    // The idle sweep: two bright bars that run across the hint button.
    for (const char* name : {"borderHighlight", "centerHighlight"}) {
        Node& sweep = hintNode.CreateChild(name);
        Layout::Center(sweep, {40, height * 0.8f}, {116, 0});
        engine::Image& image = uikit::AddImage(sweep, "highlight");
        if (std::string(name) == "borderHighlight") {
            pick(facade.borderHighlight) = &image;
        } else {
            pick(facade.centerHighlight) = &image;
        }
    }
}

} // namespace

TopPanelFacade& BuildTopPanel(Node& view, const TopPanelOptions& options) {
    Node& root = view.CreateChild("topPanel");
    Layout::BandTop(root, 200);
    auto& facade = root.AddComponent<TopPanelFacade>();

    Node& normal = root.CreateChild("topPanelNormal");
    Layout::BandTop(normal, 200);
    BuildVariant(facade, normal, false, options);
    facade.topPanel.normal = &normal;

    Node& pad = root.CreateChild("topPanelPad");
    Layout::BandTop(pad, 170);
    BuildVariant(facade, pad, true, options);
    facade.topPanel.pad = &pad;
    // Created: the bar of the device is chosen now, before anyone reads a part.
    facade.Initialize();
    return facade;
}
