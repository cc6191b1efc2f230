// PaidPackPopup: takes the coins, marks the pack bought and lets the pack menu play its opening.
#include "game/menus/PaidPackPopup.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/menus/PacksMenuView.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/topbar/HeadingFit.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {

constexpr engine::Vec2 kPanel{920, 1060};
// The title keeps clear of the close button in the corner: as wide a margin on the left.
constexpr float kClose = 124;
constexpr float kCloseHit = 160; // 128 canvas units on a tablet, where the panel is at 0.8
constexpr float kCloseRoom = 26 + kClose / 2 + kCloseHit / 2 + 10;
constexpr engine::Vec2 kTitle{kPanel.x - 2 * kCloseRoom, 140};
constexpr int kTitleSize = 76;
// The pack's card: its art, its crystal on the left and the number of levels beside it.
constexpr engine::Vec2 kCard{760, 380};
constexpr float kGem = 220;
constexpr engine::Vec2 kCount{kCard.x - kGem - 60 - 40 - 40, 160};
constexpr int kCountSize = 64;
// Two lines at most for the offer's words.
constexpr engine::Vec2 kMessage{780, 170};
constexpr int kMessageSize = 50;

// Fitted in its room as the top bar's heading is: one line shrunk, then two even lines.
void Fit(engine::Text& text, engine::Vec2 room, int size) {
    text.lineSpacing = 0.9f;
    auto& fit = text.GetNode().AddComponent<HeadingFit>();
    fit.text = &text;
    fit.room = room;
    fit.styleSize = size;
}

} // namespace

std::string PaidPackPopup::LevelCountText(std::size_t levels) {
    std::string phrase = Localization::GetText("packs_paidPackLevels");
    const size_t at = phrase.find("{0}");
    if (at != std::string::npos) phrase.replace(at, 3, std::to_string(levels));
    return phrase;
}

void PaidPackPopup::InitTexts() {
    if (ApplicationController* app = ApplicationController::inst()) {
        for (engine::Text* text : {headerText, messageText, levelCountText}) {
            if (text) text->font = app->ActualFont();
        }
    }
    if (messageText) messageText->text = Localization::GetText("packs_paidPack");
}

void PaidPackPopup::ShowPopup(PackInfo& pack) {
    packInfo = &pack;
    if (headerText) headerText->text = pack.title;
    if (okText) okText->text = std::to_string(pack.Price());
    if (packImage) packImage->sprite = pack.packId == "pack10" ? pack10Sprite : pack11Sprite;
    if (gemImage) {
        gemImage->GetNode().SetActive(pack.crystall >= 0);
        gemImage->sprite = "gem_" + std::to_string(std::clamp(pack.crystall, 0, 10));
    }
    if (levelCountText) levelCountText->text = LevelCountText(pack.levels.size());
    ViewManager::inst()->ShowPopup(this);
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterPopupView("PaidPackPopup." + pack.packId);
        analytics->RegisterPaidPackPopupShowed(pack.packId);
    }
}

void PaidPackPopup::Buy() {
    if (!IsOpen()) return;
    PlayUiSound(SoundType::ButtonClick);
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!packInfo || !progress) return;
    if (!progress->BuyPaidPack(*packInfo)) {
        // Nothing is bought; the popup only closes.
        Back();
        return;
    }
    PacksMenuView::inst()->SetPackIdToOpenAnimate(packInfo->packId);
    ClosePopup([] { PacksMenuView::inst()->RefreshContent(); });
}

void PaidPackPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

PaidPackPopup& BuildPaidPackPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "PaidPackPopup", kPanel);
    Node& root = *frame.root;
    Node& body = *frame.body;
    auto& popup = root.AddComponent<PaidPackPopup>();
    popup.Attach(frame);

    // The title, on one line down to three quarters of its size, else on two even lines.
    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, kTitle, {0, -62});
    popup.headerText = &uikit::AddText(header, "", kTitleSize, palette::kTextDark);
    Fit(*popup.headerText, kTitle, kTitleSize);

    // The pack as a store shows it: its card art with its crystal and how many levels it holds.
    Node& card = body.CreateChild("packImage");
    Layout::Anchor(card, AnchorPoint::Top, kCard, {0, -222});
    popup.packImage = &uikit::AddImage(card, "pack_offer_11");
    Node& gem = card.CreateChild("packGem");
    Layout::Anchor(gem, AnchorPoint::Left, {kGem, kGem}, {60, 6});
    popup.gemImage = &uikit::AddImage(gem, "gem_10");
    popup.gemImage->preserveAspect = true;
    Node& count = card.CreateChild("levelCountText");
    Layout::Anchor(count, AnchorPoint::Right, kCount, {-40, 6});
    popup.levelCountText = &uikit::AddText(count, "", kCountSize, palette::kTextLight);
    uikit::Outlined(*popup.levelCountText, palette::kBarOutline);
    uikit::Shadowed(*popup.levelCountText);
    Fit(*popup.levelCountText, kCount, kCountSize);

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Top, kMessage, {0, -620});
    popup.messageText = &uikit::AddText(message, "", kMessageSize, palette::kTextDark);
    Fit(*popup.messageText, kMessage, kMessageSize);

    engine::Button& buy = uikit::AddLabelButton(body, "okButton", "", uikit::ButtonStyle::Primary, {440, 160}, {0, 90},
                                                {}, &popup.okText);
    buy.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.Buy(); });
    // The price reads as coins: the coin sits at the left of the label.
    Node& coin = buy.GetNode().CreateChild("coin");
    Layout::Anchor(coin, AnchorPoint::Left, {96, 96}, {40, 8});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    engine::Button& close = uikit::AddIconButton(body, "backButton", "icon_close", [&popup] { popup.Back(); });
    Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {kClose, kClose}, {-26, -26});
    // A finger's size on the tablet's smaller panel too: an unseen rim round the icon takes taps.
    Node& rim = close.GetNode().CreateChild("closeHitArea");
    Layout::Center(rim, {kCloseHit, kCloseHit});
    uikit::AddImage(rim, "", true, {1, 1, 1, 0});

    popup.InitTexts();
    root.SetActive(false);
    return popup;
}
