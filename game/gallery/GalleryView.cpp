// GalleryView: building the gallery for the canvas it has, and the little animations that keep it alive.
#include "game/gallery/GalleryView.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Palette.h"
#include "game/gallery/GalleryKit.h"

using engine::AnchorPoint;
using engine::Image;
using engine::Layout;
using engine::Node;
using engine::Text;
using engine::TextAlign;
using engine::Vec2;

namespace {

using namespace gallery_kit;
using namespace palette;

} // namespace

// Lays out one screen of samples for the current canvas size and keeps it moving. Start makes the
// first build and launches two endless routines; Update and RefreshContent build again when the
// canvas changes or the content must be renewed. Each build destroys the old content tree and
// creates a new one, while the routines run on across builds. They therefore look at the node
// pointers afresh on each round, and the coin count lives in a member, not in its label.
std::vector<std::string> GalleryView::ManifestOrder() {
    std::vector<std::string> names;
    try {
        // The ordered variant keeps the names as the file lists them; plain nlohmann::json would
        // sort them alphabetically.
        const auto json = nlohmann::ordered_json::parse(engine::Resources::LoadText("Sprites/manifest.json"));
        // A manifest without "sprites" makes at() throw, which ends in the same warning as a file
        // that does not parse.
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
    // Until this is set, Update and RefreshContent leave building alone, so the first build
    // happens here.
    started_ = true;
    Build();
    // Started here and not in Build, otherwise each rebuild would add another pair of loops.
    StartRoutine(PopupLoop());
    StartRoutine(FireflyFlight());
}

void GalleryView::Update() {
    const Vec2 size = GetScene().Root().Rect().sizeDelta;
    // Compared with the size recorded by Build, so an unchanged canvas costs two comparisons a
    // frame.
    if (started_ && (size.x != builtFor_.x || size.y != builtFor_.y)) Build();
}

void GalleryView::Build() {
    engine::Scene& scene = GetScene();
    // The old tree goes before the new one is made, so two contents never stand side by side under
    // the view.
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
    // 430 + 420 + 360 + 32 = 1242 units, before the tablet's scale is applied.
    const float cardsHeight = kRowA + kRowB + kRowC + 2 * kGap;
    const float cardsWidth = width - 2 * kMargin;

    Node& cards = Child(*content_, "Cards");
    // Anchor and pivot share the bottom centre, so scaling by k keeps the block centred and its
    // lower edge 24 above the canvas's.
    cards.Rect().anchorMin = cards.Rect().anchorMax = {0.5f, 0};
    cards.Rect().pivot = {0.5f, 0};
    cards.Rect().sizeDelta = {cardsWidth, cardsHeight};
    cards.Rect().anchoredPosition = {0, 24};
    cards.Rect().scale = {k, k};

    // On a canvas 1080 wide the cards span 1040 and each half is 512, so the second column runs
    // from 528 to 1040.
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
    // The sheet gets what the fixed parts leave over. At 1920 high with k = 1 the bottom is 1920 -
    // 24 - 1242 - 16 = 638, and from a top of 330 that leaves 308. The card height is multiplied
    // by k because the block is scaled as a whole.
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
    // Only the coin label is kept, for OnPlay to change. Its text starts from coins_, so a rebuild
    // shows the coins collected so far.
    coinText_ = counter("Coins", "icon_coin", 200, WithThousands(coins_));
    counter("Energy", "icon_energy", 500, "25");

    Node& title = Child(bar, "Title");
    Layout::Anchor(title, AnchorPoint::TopRight, {180, 60}, {-160, -64});
    Text& heading = AddText(title, "Gallery", kLatinFont, 44, kTextLight, TextAlign::Right);
    // AddText sets just the limits of best fit; this turns it on, letting the heading shrink from
    // 44 to 30 to fit its box.
    heading.bestFit = true;
    Shadowed(heading);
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
    // The tweens are not awaited; the waits are longer than they are. The panel rests after 0.4 s,
    // the sparkle follows at 0.6 s, and one round takes 4.6 s.
    while (true) {
        if (popupPanel_ && popupTint_) {
            engine::ui::MoveY(*popupPanel_, 0, 0.4f).SetEase(engine::Ease::OutCirc);
            engine::ui::Fade(*popupTint_->GetComponent<Image>(), 0.65f, 0.4f);
        }
        co_await engine::Wait(0.6f);
        // Only the sparkle: the coin counter is left to real taps, so scripts can read it.
        if (burst_) burst_->Play();
        co_await engine::Wait(3.0f);
        // Tested again because a rebuild may have replaced the nodes during the wait.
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
            // Read on each frame, so the flight follows the size of whatever parent the firefly
            // has now.
            const Vec2 size = well ? well->Rect().sizeDelta : Vec2{400, 280};
            const float t = GetScene().Time().time;
            // Two sines of different speed make a winding path. In a parent 400 wide x runs from
            // 400 * 0.08 - 22 = 10 to 400 * 0.92 - 22 = 346. The position depends on scene time
            // alone, so a rebuild does not restart the path.
            firefly_->Rect().anchoredPosition = {size.x * (0.5f + 0.42f * std::sin(t * 1.3f)) - 22,
                                                 -size.y * (0.5f + 0.38f * std::sin(t * 2.1f + 0.6f)) + 22};
        }
        // Outside the test above, so the loop yields once a frame even when there is no firefly.
        co_await engine::NextFrame();
    }
}
