// LevelTimePopup: the offer of extra time, its price in coins, giving the level up, and the popup's nodes.
#include "game/panels/LevelTimePopup.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/config/ServerConfig.h"
#include "game/economy/CoinBalance.h"
#include "game/play/GameView.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

// Room for the clock, the offer, the coins the player has and the buy button, top to bottom.
constexpr Vec2 kPanel{940, 1240};
constexpr engine::Color kGoldText = engine::Color::Rgb(0xFFD65A);
// Used for the seconds under the clock only; the price on the buy button takes
// palette::kGoldOutline, so a change here leaves the button as it is.
constexpr engine::Color kGoldOutline = engine::Color::Rgb(0x6E3F0A);

// Null when there is no current scene or the scene holds no controller, so callers test the result
// before reporting.
AnalyticsController* Analytics() {
    engine::Scene* scene = engine::Scene::Current();
    return scene && !scene->FindAll<AnalyticsController>().empty() ? AnalyticsController::inst() : nullptr;
}

// "{0}" in the phrase stands for the time; a phrase without it is shown as it is.
std::string Format(std::string phrase, const std::string& value) {
    // Only the first "{0}" is replaced, and 3 is its length: "Add {0}?" with "30s" becomes "Add
    // 30s?".
    const size_t at = phrase.find("{0}");
    if (at != std::string::npos) phrase.replace(at, 3, value);
    return phrase;
}

} // namespace

// Price and seconds are read afresh at each opening. The price is kept in continuePrice, which
// Continue later charges, so the player pays the amount that was on the button.
void LevelTimePopup::ShowPopup() {
    const ServerConfig* config = ServerConfig::inst();
    // Without a server config, the defaults built into the config structure supply both numbers.
    const server_config::ServerConfigDO defaults{};
    continuePrice = config ? config->Config().Prices.ContinuePrice : defaults.Prices.ContinuePrice;
    const int seconds = config ? config->Config().Common.ContinueTime : defaults.Common.ContinueTime;
    // Number and unit are joined without a space: 30 and a unit of "s" give "30s", which the clock
    // shows as "+30s" and the message takes in place of its "{0}".
    continueTime = std::to_string(seconds) + Localization::GetText("util_TimeSeconds");

    if (ApplicationController* app = ApplicationController::inst()) {
        const std::string& font = app->ActualFont();
        for (engine::Text* text : {headerText, messageText, timeText, coinsYouHaveText}) {
            if (text) text->font = font;
        }
    }
    if (headerText) headerText->text = Localization::GetText("game_timeIsOut");
    if (coinsYouHaveText) coinsYouHaveText->text = Localization::GetText("game_coinsYouHave");
    if (priceText) priceText->text = std::to_string(continuePrice);
    if (timeText) timeText->text = "+" + continueTime;
    if (messageText) messageText->text = Format(Localization::GetText("game_addTime"), continueTime);

    ViewManager::inst()->ShowPopup(this);
    const GameView* view = GameView::inst();
    if (AnalyticsController* analytics = Analytics(); analytics && view && view->currentLevel) {
        analytics->RegisterPopupView(std::string(AnalyticsVocabulary::PopupLevelTime) + "." +
                                     view->currentLevel->title);
    }
}

void LevelTimePopup::Show() {
    // If one of the three is missing, open_ stays false, and Continue, Close and Back then return
    // without doing anything.
    if (!background || !tint || !body) return;
    open_ = true;
    PopupBaseUtils::Appear(GetNode(), *background, *tint, *body);
}

bool LevelTimePopup::isActive() const { return GetNode().ActiveSelf(); }

// open_ falls as soon as a choice is made, while the node can still be active during the closing;
// testing both covers that stretch too.
bool LevelTimePopup::IsUp() const { return open_ || GetNode().ActiveSelf(); }

// Clearing open_ on the way out makes a second press during the closing animation do nothing, so
// the price is charged once per opening.
void LevelTimePopup::Continue() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    GameView* view = GameView::inst();
    // Coins equal to the price are enough: 50 coins at a price of 50 pass and leave 0.
    if (!progress || progress->Coins() < continuePrice) {
        // Nothing bought and nothing lost: level play offers the time again while the
        // clock stands at zero.
        Dismiss(false);
        return;
    }
    progress->SetCoins(progress->Coins() - continuePrice);
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // Called at once, not when the animation ends: GameView asks for the time-out again whenever
    // its countdown is zero and no time-out is open.
    if (view) view->AddLevelTime();
    if (view && view->currentLevel) progress->RegisterContinueUse(view->currentLevel->title);
    if (AnalyticsController* analytics = Analytics()) analytics->RegisterCoinsSpent(AnalyticsVocabulary::ItemContinue);
    if (background && tint) PopupBaseUtils::Disappear(GetNode(), *background, *tint);
}

void LevelTimePopup::Close() {
    if (!open_) return;
    // The click belongs here and not in Back, so a Back that comes from elsewhere closes without
    // it. The test above keeps it silent once the popup is closing.
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void LevelTimePopup::Back() { Dismiss(true); }

// The shared way out for giving up (lose is true) and for a buy the coins do not cover (false).
// open_ is cleared first, so the level can be lost only once per opening.
void LevelTimePopup::Dismiss(bool lose) {
    if (!open_) return;
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // This runs after the animation, when the popup may already be destroyed; the lifetime token
    // is checked before the member call that needs `this`.
    auto after = [this, life = Lifetime(), lose] {
        if (!life.expired() && lose) LoseLevel();
    };
    if (background && tint) {
        PopupBaseUtils::Disappear(GetNode(), *background, *tint, std::move(after));
    } else {
        // With nothing to animate the ending runs straight away, so the loss still takes place.
        after();
    }
}

void LevelTimePopup::LoseLevel() { GameView::inst()->LoseLevel(); }

// ---- the nodes

LevelTimePopup& BuildLevelTimePopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "LevelTimePopup", kPanel, [] {});
    auto& popup = frame.root->AddComponent<LevelTimePopup>();
    // The frame's close button was made before the popup existed; Close plays its own click.
    if (Node* close = frame.body->FindChild("backButton")) {
        if (auto* button = close->GetComponent<engine::Button>()) {
            // Handlers the frame attached are dropped first, so that a press runs Close alone.
            button->onClick.Clear();
            button->onClick.Subscribe([&popup] { popup.Close(); });
        }
    }
    Node& body = *frame.body;

    Node& header = body.CreateChild("headerText");
    // Offsets count upwards: a negative y moves down from a Top anchor, a positive one up from a
    // Bottom anchor.
    Layout::Anchor(header, AnchorPoint::Top, {640, 130}, {0, -64});
    popup.headerText = &uikit::AddPopupTitle(header, Localization::GetText("game_timeIsOut"));

    // The clock on its glow, the seconds on offer across its foot.
    Node& clock = body.CreateChild("clock");
    Layout::Anchor(clock, AnchorPoint::Top, {600, 500}, {0, -176});
    Node& glow = clock.CreateChild("glow");
    Layout::Center(glow, {560, 560}, {0, 20});
    uikit::AddImage(glow, "glow_gold", false, {1, 1, 1, 0.8f});
    Node& icon = clock.CreateChild("icon");
    Layout::Center(icon, {280, 280}, {0, 50});
    uikit::AddImage(icon, "icon_clock").preserveAspect = true;
    Node& time = clock.CreateChild("timeText");
    Layout::Center(time, {460, 130}, {0, -170});
    // Left empty, like the message and the price below; ShowPopup fills them at each opening.
    popup.timeText = &uikit::AddText(time, "", 110, kGoldText);
    popup.timeText->wrap = false;
    uikit::Outlined(*popup.timeText, kGoldOutline);

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Bottom, {800, 160}, {0, 356});
    popup.messageText = &uikit::AddText(message, "", 54, palette::kTextDark);
    popup.messageText->lineSpacing = 1.05f;

    // The buy button reads its price: a coin and the amount.
    // Continue plays the click itself, so the button is wired here rather than by the kit.
    engine::Button& buy =
        uikit::AddLabelButton(body, "continueButton", "", uikit::ButtonStyle::Primary, {500, 160}, {0, 80}, {});
    buy.onClick.Subscribe([&popup] { popup.Continue(); });
    Node& coin = buy.GetNode().CreateChild("coin");
    // Coin and price are placed as a pair around the middle: the coin spans -128 to -32 and the
    // price box -40 to 160, inside the button's half width of 250.
    Layout::Anchor(coin, AnchorPoint::Center, {96, 96}, {-80, 8});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    Node& price = buy.GetNode().CreateChild("priceText");
    Layout::Anchor(price, AnchorPoint::Center, {200, 110}, {60, 8});
    popup.priceText = &uikit::AddText(price, "", 68, palette::kTextLight);
    popup.priceText->wrap = false;
    uikit::Outlined(*popup.priceText, palette::kGoldOutline);

    // What the player has, over the price it pays: "You have" and the counter, a row.
    Node& have = body.CreateChild("coinsYouHaveText");
    Layout::Anchor(have, AnchorPoint::Bottom, {360, 64}, {-196, 266});
    popup.coinsYouHaveText = &uikit::AddText(have, Localization::GetText("game_coinsYouHave"), 46, palette::kTextDark);
    popup.coinsYouHaveText->wrap = false;
    // The box ends at -16 and the counter begins at 50; aligned right, a short phrase still stands
    // next to its number.
    popup.coinsYouHaveText->alignment = engine::TextAlign::Right;
    CoinBalance& balance = BuildCoinBalance(body, "coinBalance");
    Layout::Anchor(balance.GetNode(), AnchorPoint::Bottom, {200, 72}, {150, 262});
    popup.coinBalance = &balance;

    // Show needs these three to open the popup, and the closing animation uses the first two.
    popup.background = frame.background;
    popup.tint = frame.tint;
    popup.body = frame.body;
    LevelTimePopup::inst();
    // isActive and IsUp read this flag, so the popup counts as closed until it is first shown.
    frame.root->SetActive(false);
    return popup;
}
