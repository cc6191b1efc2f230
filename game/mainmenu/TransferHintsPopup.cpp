// TransferHintsPopup: pays the old hints out in coins once, and hands on to the chain when it closes.
#include "game/mainmenu/TransferHintsPopup.h"

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/mainmenu/MainMenu.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {
// Turns the player's remaining hints into coins and shows what one hint was worth.
// BuildTransferHintsPopup creates the parts and leaves the root inactive. ShowPopup does the
// exchange before the popup appears, so the payout does not depend on how or when it is closed.
// The button and the back key both end in Back, whose closing callback continues the start-up
// chain at MainMenu::AfterExchange.
constexpr engine::Vec2 kPanel{920, 980};
} // namespace

// coinsText is left out on purpose of both steps: its number depends on the current price and is
// set in ShowPopup.
void TransferHintsPopup::Initialize() {
    ApplicationController* app = ApplicationController::inst();
    for (engine::Text* text : {headerText, messageText, okText}) {
        if (text && app) text->font = app->ActualFont();
    }
    if (headerText) headerText->text = Localization::GetText("common_upgraded");
    if (messageText) messageText->text = Localization::GetText("common_exchanged");
    if (okText) okText->text = Localization::GetText("util_ok");
}

void TransferHintsPopup::ShowPopup() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (progress) {
        const int price = progress->ActualHintPrice();
        // Shows the price of a single hint, matching the "hint = coins" row, not the total paid.
        if (coinsText) coinsText->text = std::to_string(price);
        // Must run before the hints are zeroed, or the product would be 0. With 100 coins, 3 hints
        // and a price of 20, it sets 100 + 20 * 3 = 160. With no hints left the coins stay as they
        // are.
        progress->SetCoins(progress->Coins() + price * progress->GetHintsAvalible());
        progress->ZeroHintsAvailable();
    }
    ViewManager::inst()->ShowPopup(this);
    if (engine::PreferenceStore::HasInstance()) {
        // Marks the exchange as shown when it opens, not when it closes, so quitting with the
        // popup still up leaves the mark set.
        engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::ExchangePopupShown.key, 1);
    }
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterPopupView("ExchangeHintsToCoins");
    }
}

void TransferHintsPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

// Unlike the consent popup, the back key may close this one. The chain continues from here, so any
// new way of closing has to come through Back too.
void TransferHintsPopup::Back() {
    ClosePopup([] { MainMenu::inst()->AfterExchange(); });
}

TransferHintsPopup& BuildTransferHintsPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "TransferHintsPopup", kPanel);
    Node& body = *frame.body;
    auto& popup = frame.root->AddComponent<TransferHintsPopup>();
    popup.Attach(frame);

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {760, 120}, {0, -80});
    popup.headerText = &uikit::AddPopupTitle(header, "");

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Top, {780, 240}, {0, -220});
    popup.messageText = &uikit::AddText(message, "", 50, palette::kTextDark);

    // One hint's worth: a hint beside its coins.
    Node& worth = body.CreateChild("worth");
    // Inside the 520 width the hint takes 0 to 140 and the pill 280 to 520. The equals sign,
    // centred 40 left of the middle, spans 180 to 260 and so fits the gap between them.
    Layout::Anchor(worth, AnchorPoint::Center, {520, 150}, {0, -90});
    Node& hint = worth.CreateChild("hintIcon");
    Layout::Anchor(hint, AnchorPoint::Left, {140, 140});
    uikit::AddImage(hint, "icon_hint").preserveAspect = true;
    Node& arrow = worth.CreateChild("equals");
    Layout::Center(arrow, {80, 80}, {-40, 0});
    engine::Text& equals = uikit::AddText(arrow, "=", 72, palette::kTextMuted);
    equals.wrap = false;
    Node& pill = worth.CreateChild("coins");
    Layout::Anchor(pill, AnchorPoint::Right, {240, 120});
    uikit::AddImage(pill, "counter_pill");
    Node& coin = pill.CreateChild("coinIcon");
    Layout::Anchor(coin, AnchorPoint::Left, {110, 110}, {-14, 0});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    Node& coins = pill.CreateChild("coinsText");
    // The margin of 96 clears the coin icon, which starts at -14 and is 110 wide, so the number
    // begins where the coin ends.
    Layout::Stretch(coins, 96, 6, 20, 6);
    popup.coinsText = &uikit::AddText(coins, "", 64, palette::Color::Rgb(0xFFD65A));
    uikit::Outlined(*popup.coinsText, palette::kBarOutline);

    engine::Button& ok = uikit::AddLabelButton(body, "okButton", "", uikit::ButtonStyle::Primary, {440, 160}, {0, 90},
                                               {}, &popup.okText);
    ok.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.Close(); });

    // Needs the text pointers set above, since it skips the ones that are null.
    popup.Initialize();
    frame.root->SetActive(false);
    return popup;
}
