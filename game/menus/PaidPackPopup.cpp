// PaidPackPopup: takes the coins, marks the pack bought and lets the pack menu play its opening.
#include "game/menus/PaidPackPopup.h"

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
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {
constexpr engine::Vec2 kPanel{920, 1060};
} // namespace

void PaidPackPopup::InitTexts() {
    if (ApplicationController* app = ApplicationController::inst()) {
        for (engine::Text* text : {headerText, messageText}) {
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

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {700, 120}, {0, -70});
    popup.headerText = &uikit::AddText(header, "", 76, palette::kTextDark);

    Node& image = body.CreateChild("packImage");
    Layout::Anchor(image, AnchorPoint::Center, {700, 330}, {0, 130});
    popup.packImage = &uikit::AddImage(image, "pack_offer_11");
    popup.packImage->preserveAspect = true;

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Center, {760, 200}, {0, -130});
    popup.messageText = &uikit::AddText(message, "", 50, palette::kTextDark);

    engine::Button& buy = uikit::AddLabelButton(body, "okButton", "", uikit::ButtonStyle::Primary, {440, 160}, {0, 90},
                                                {}, &popup.okText);
    buy.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.Buy(); });
    // The price reads as coins: the coin sits at the left of the label.
    Node& coin = buy.GetNode().CreateChild("coin");
    Layout::Anchor(coin, AnchorPoint::Left, {96, 96}, {40, 8});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    engine::Button& close = uikit::AddIconButton(body, "backButton", "icon_close", [&popup] { popup.Back(); });
    Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {124, 124}, {-26, -26});

    popup.InitTexts();
    root.SetActive(false);
    return popup;
}
