// PackView: fills a pack item from the catalogue and plays the opening of a newly unlocked pack.
#include "game/menus/PackView.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PackStyler.h"
#include "game/menus/PaidPackPopup.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/views/PopUp.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

// Builds the card of a pack and keeps its look in step with the catalogue and the player's
// progress. BuildPackItem makes the node tree once and hands its parts to a PackView and a
// PackStyler; FillPack then binds the view to a PackInfo and may be called again to refresh it.
// Taps go through ShowPack, which asks the catalogue afresh instead of trusting what is drawn.
// AnimateUnlock plays the opening on a card filled as locked and ends in AnimateActivePack. The
// bound PackInfo is held by pointer, so it must outlive the view's use of it.
void PackView::FillPack(PackInfo& pi, bool forceLocked) {
    packInfo = &pi;
    if (styler) styler->SetStyle(pi, forceLocked);
    // A refill puts the item back to rest, with the opening's light and the glitter off;
    // AnimateActivePack has to be called after it, not before.
    for (Node* effect : {flashGO, rayGO, spikesGO}) {
        if (effect) effect->SetActive(false);
    }
    if (goldDust) goldDust->GetNode().SetActive(false);
    int crownCount = 0;
    if (auto goal = engine::Scene::Current()->Services().Find<IMenuDailyGoal>()) {
        // The count may be above three: the loop below stops at the size of the array, so a
        // surplus lights nothing more.
        crownCount = goal->GetCrownsForPack(pi.packId);
    }
    // Crowns are only switched on here: a crown once won stays on the item.
    for (int i = 0; i < static_cast<int>(crowns.size()); ++i) {
        if (crowns[i] && i < crownCount) crowns[i]->SetActive(true);
    }
    LevelSerialization* catalogue = LevelSerialization::inst();
    // forceLocked wins over the catalogue, so a pack that is already unlocked can still be drawn
    // locked until its opening plays. Without a catalogue the pack counts as open here.
    const bool locked = forceLocked || (catalogue && catalogue->IsPackLocked(pi.packId));
    if (progressText) progressText->GetNode().SetActive(!locked);
    if (!locked) ShowProgress();
}

// With 3 levels done of 25 the label reads "3 / 25". If the label, the pack or the progress
// manager is absent, the old text stays.
void PackView::ShowProgress() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progressText || !packInfo || !progress) return;
    const size_t done = progress->LevelsCompletedInPack(packInfo).size();
    progressText->text = std::to_string(done) + " / " + std::to_string(packInfo->levels.size());
}

// A negative crystall means no glitter. That test also keeps the cast to size_t below from
// wrapping to a huge index.
void PackView::AnimateActivePack() {
    if (!packInfo || packInfo->crystall < 0 || !goldDust) return;
    goldDust->GetNode().SetActive(true);
    if (!goldDustColors.empty()) {
        // Crystals past the end of the palette share its last colour: with 11 colours, crystall 12
        // gives min(12, 10) = 10.
        const size_t index = std::min(static_cast<size_t>(packInfo->crystall), goldDustColors.size() - 1);
        goldDust->startColor = goldDustColors[index];
    }
    goldDust->Play();
}

void PackView::ShowPack() {
    PlayUiSound(SoundType::ButtonClick);
    if (!packInfo) return;
    LevelSerialization* catalogue = LevelSerialization::inst();
    // Without a catalogue the tap takes the locked branches, since OpenPack is reached only when
    // the pack is known to be open.
    if (catalogue && !catalogue->IsPackLocked(packInfo->packId)) {
        LevelsMenuView::inst()->OpenPack(*packInfo);
    } else if (packInfo->IsPaidPack()) {
        PaidPackPopup::inst()->ShowPopup(*packInfo);
    } else if (PopUp* popup = PopUp::inst()) {
        popup->PopupInfo(Localization::GetText("packs_packLocked_message"), nullptr);
    }
}

// Expects a card last filled with forceLocked, and turns it into an open one at once while the
// light plays over it. The callback may be empty; it runs after UnlockAnimationTime, once the
// effects are off and the glitter has started.
void PackView::AnimateUnlock(std::function<void()> callback) {
    for (Node* effect : {flashGO, rayGO, spikesGO}) {
        if (effect) effect->SetActive(true);
    }
    PlayUiSound(SoundType::LevelCompleted2);
    if (styler) styler->SetPackOpened();
    if (progressText) {
        // FillPack hid the label while the card was drawn locked, so it is switched on and counted
        // again here.
        progressText->GetNode().SetActive(true);
        ShowProgress();
    }
    // The light bursts out, the rays turn once and everything fades by the end.
    if (flashGO) {
        // Start values are set on every run, because the previous one left the scale large and the
        // alpha at 0.
        flashGO->Rect().scale = {0.2f, 0.2f};
        engine::ui::ScaleTo(*flashGO, 1.6f, 0.6f).SetEase(engine::Ease::OutBack);
        if (auto* image = flashGO->GetComponent<engine::Image>()) {
            image->color.a = 1;
            // The fade waits 0.4 s and lasts 3.0 - 0.4 = 2.6 s, so it ends exactly when the
            // effects are switched off. The rays (2.0 + 1.0) and the spikes (2.2 + 0.8) meet the
            // same moment; keep each delay and duration adding up to UnlockAnimationTime.
            engine::ui::Fade(*image, 0, UnlockAnimationTime - 0.4f).SetDelay(0.4f);
        }
    }
    if (rayGO) {
        rayGO->Rect().angle = 0;
        // A turn of 120 degrees spread over the whole 3 s, so the rays are still moving while they
        // fade.
        engine::ui::RotateTo(*rayGO, -120, UnlockAnimationTime);
        if (auto* image = rayGO->GetComponent<engine::Image>()) {
            image->color.a = 0.9f;
            engine::ui::Fade(*image, 0, 1.0f).SetDelay(UnlockAnimationTime - 1.0f);
        }
    }
    if (spikesGO) {
        spikesGO->Rect().scale = {0, 0};
        // OutBack swings a little past full size before settling, which gives the spikes their
        // pop.
        engine::ui::ScaleTo(*spikesGO, 1, 0.45f).SetEase(engine::Ease::OutBack);
        if (auto* image = spikesGO->GetComponent<engine::Image>()) {
            image->color.a = 1;
            engine::ui::Fade(*image, 0, 0.8f).SetDelay(UnlockAnimationTime - 0.8f);
        }
    }
    // Bound to the view's Lifetime() because the lambda holds a bare this. The callback is moved
    // in, as it has to outlive this method.
    engine::Tween::DelayedCall(Lifetime(), UnlockAnimationTime, [this, callback = std::move(callback)] {
        for (Node* effect : {flashGO, rayGO, spikesGO}) {
            if (effect) effect->SetActive(false);
        }
        AnimateActivePack();
        if (callback) callback();
    });
}

// The item hangs from the bottom centre of its parent with its pivot in the middle, so
// anchoredPosition.y is the height of the card's centre above the parent's lower edge. The caller
// still has to place the item and call FillPack. Sizes below derive from size, mostly its height,
// so the card scales as one.
PackView& BuildPackItem(Node& parent, const std::string& name, Vec2 size) {
    Node& item = parent.CreateChild(name);
    item.Rect().anchorMin = item.Rect().anchorMax = {0.5f, 0};
    item.Rect().pivot = {0.5f, 0.5f};
    item.Rect().sizeDelta = size;
    auto& view = item.AddComponent<PackView>();

    // Effects behind the card: the opening's light and rays, and the glitter of the current pack.
    Node& ray = item.CreateChild("rayGO");
    // For a 900 x 400 card the rays are 960 square, wider than the card, so they show all round
    // it.
    Layout::Center(ray, {size.y * 2.4f, size.y * 2.4f});
    uikit::AddImage(ray, "pack_rays");
    ray.SetActive(false);
    view.rayGO = &ray;
    Node& flash = item.CreateChild("flashGO");
    Layout::Center(flash, {size.x * 1.1f, size.y * 1.6f});
    uikit::AddImage(flash, "glow_gold");
    flash.SetActive(false);
    view.flashGO = &flash;

    Node& dust = item.CreateChild("goldDust");
    Layout::Center(dust, {size.x, size.y});
    auto& emitter = dust.AddComponent<engine::ParticleEmitter>();
    emitter.sprite = "sparkle";
    emitter.radius = size.x * 0.42f;
    emitter.rate = 9;
    emitter.lifetime = 1.6f;
    emitter.lifetimeSpread = 0.3f;
    emitter.speed = 26;
    emitter.speedSpread = 0.5f;
    emitter.startSize = 34;
    emitter.endSize = 10;
    emitter.fadeIn = 0.3f;
    // Stays off until AnimateActivePack, which also picks the colour from the list below.
    dust.SetActive(false);
    view.goldDust = &emitter;
    view.goldDustColors = {
        engine::Color::Rgb(0xFFE066), engine::Color::Rgb(0x7FF6FF), engine::Color::Rgb(0x9DFFB0),
        engine::Color::Rgb(0xFFB0D0), engine::Color::Rgb(0xFFC07A), engine::Color::Rgb(0xC9A8FF),
        engine::Color::Rgb(0xA8E0FF), engine::Color::Rgb(0xFF9A8A), engine::Color::Rgb(0xE9FFB0),
        engine::Color::Rgb(0xFFD6F6), engine::Color::Rgb(0xFFF4C0),
    };

    // The card itself is the button; it carries the pack's id too, so that a script
    // taps the pack by its id.
    Node& card = item.CreateChild(name);
    card.Rect().StretchToParent();
    auto& styler = item.AddComponent<PackStyler>();
    styler.background = &uikit::AddImage(card, "pack_free_open", true);
    // The subscription is tied to the view's lifetime because the lambda keeps a reference to it.
    card.AddComponent<engine::Button>().onClick.Subscribe(view.Lifetime(), [&view] { view.ShowPack(); });
    view.styler = &styler;

    Node& crystal = card.CreateChild("packCrystall");
    // On a 400 high card the crystal is 200 square and starts 152 from the left edge.
    Layout::Anchor(crystal, AnchorPoint::Left, {size.y * 0.5f, size.y * 0.5f}, {size.y * 0.38f, -size.y * 0.12f});
    styler.packCrystall = &uikit::AddImage(crystal, "gem_0");
    styler.packCrystall->preserveAspect = true;

    // The plate is wide enough for a long one-word name at three quarters of the style and
    // tall enough for two balanced lines, so every name of every language stays on it.
    Node& plate = card.CreateChild("titleBackground");
    Layout::Anchor(plate, AnchorPoint::Top, {size.x * 0.74f, size.y * 0.34f}, {0, -size.y * 0.05f});
    styler.titleBackground = &uikit::AddImage(plate, "pack_title_free");
    Node& title = plate.CreateChild("packName");
    // Centred on the plate's face, above its lip; two lines sit a little closer than a paragraph's.
    Layout::Stretch(title, 44, 10, 44, 18);
    engine::Text& titleText = uikit::AddText(title, "", 60, palette::kTextLight);
    titleText.lineSpacing = 0.9f;
    uikit::Outlined(titleText, palette::kBarOutline);
    styler.packName = &titleText;

    Node& progress = card.CreateChild("progressText");
    Layout::Anchor(progress, AnchorPoint::Center, {size.x * 0.4f, size.y * 0.2f}, {0, -size.y * 0.08f});
    engine::Text& progressLabel = uikit::AddText(progress, "", 52, palette::kTextLight);
    uikit::Shadowed(progressLabel);
    view.progressText = &progressLabel;

    // Crowns of the daily goal, in a row at the bottom; off until won.
    for (int i = 0; i < 3; ++i) {
        Node& crown = card.CreateChild("crown" + std::to_string(i));
        const float crownSize = size.y * 0.24f;
        // The middle crown sits at 0 and the others 1.1 crowns to either side: at a height of 400
        // a crown is 96 wide, the offsets are -105.6, 0 and 105.6, and the gaps are 9.6.
        Layout::Anchor(crown, AnchorPoint::Bottom, {crownSize, crownSize},
                       {(static_cast<float>(i) - 1) * crownSize * 1.1f, size.y * 0.1f});
        uikit::AddImage(crown, "crown").preserveAspect = true;
        crown.SetActive(false);
        // The array holds three crowns, so the loop's bound and the array's size must change
        // together.
        view.crowns[static_cast<size_t>(i)] = &crown;
    }

    Node& lock = card.CreateChild("lock");
    Layout::Anchor(lock, AnchorPoint::Center, {size.y * 0.36f, size.y * 0.36f}, {0, -size.y * 0.1f});
    uikit::AddImage(lock, "icon_lock").preserveAspect = true;
    lock.SetActive(false);
    styler.lockGO = &lock;

    Node& price = card.CreateChild("price");
    Layout::Anchor(price, AnchorPoint::Right, {size.x * 0.26f, size.y * 0.22f}, {-size.y * 0.18f, -size.y * 0.1f});
    uikit::AddImage(price, "counter_pill");
    Node& coin = price.CreateChild("coin");
    Layout::Anchor(coin, AnchorPoint::Left, {size.y * 0.2f, size.y * 0.2f}, {size.y * 0.02f, 0});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    Node& priceLabel = price.CreateChild("priceText");
    // The left inset equals the coin's offset plus its width (0.02 + 0.2 of the height), so the
    // number begins where the coin ends.
    Layout::Stretch(priceLabel, size.y * 0.22f, 4, 18, 4);
    engine::Text& priceText = uikit::AddText(priceLabel, "", 44, palette::kTextLight);
    uikit::Outlined(priceText, palette::kBarOutline);
    styler.priceGO = &price;
    styler.priceText = &priceText;
    price.SetActive(false);

    // Created after the card and so drawn over it, unlike the rays and the flash, which come
    // before it.
    Node& spikes = item.CreateChild("spikesGO");
    Layout::Center(spikes, {size.x * 0.9f, size.y * 1.3f});
    uikit::AddImage(spikes, "pack_spikes");
    spikes.SetActive(false);
    view.spikesGO = &spikes;
    return view;
}
