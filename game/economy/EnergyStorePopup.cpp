// EnergyStorePopup: the shop's offers, prices and purchases, its live energy display, and the function that builds its nodes.
#include "game/economy/EnergyStorePopup.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/TextEqualer.h"
#include "game/base/TimeFormatter.h"
#include "game/config/ServerConfig.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyButton.h"
#include "game/economy/EnergyController.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;
namespace V = AnalyticsVocabulary;

namespace {

constexpr Vec2 kPanel{940, 1420};
constexpr Vec2 kCard{840, 210};
// The timer text is worked out again five times a second, so a change of the shown second appears
// at most about 0.2 s late.
constexpr float kTimerStep = 0.2f;

// Looks the interface up in the services of the current scene at every call and keeps nothing. The
// result is null without a scene, so callers test it before use.
template <typename I>
I* Link() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<I>() : nullptr;
}

// Falls back to a default-built configuration while no ServerConfig exists. The defaults are
// static, so the returned reference stays valid after the call.
const server_config::ServerConfigDO& Config() {
    static const server_config::ServerConfigDO defaults{};
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config() : defaults;
}

// An entry of a configured table, or 0 past its end (the configuration reader refuses
// short tables; this keeps a hand-made one from reading past it).
std::int32_t Entry(const std::vector<std::int32_t>& table, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : 0;
}

// The period is the offer's number, 1 or 2, and indexes the same table BuyPack() reads, so the
// length in the title is the length that is sold. The line break puts the period on its own line.
std::string UnlimitedTitle(int period) {
    return Localization::GetText("energy_unlimited") + "\n" +
           TimeFormatter::GetShortFormattedTime(Entry(Config().Common.UnlimitedEnergyTime, period));
}

} // namespace

// Reads FromLevel, which Back() clears, so reports that carry the title have to be sent before
// Back(). Without a level the title is empty.
std::string EnergyStorePopup::LevelTitle() const { return FromLevel ? FromLevel->title : std::string(); }

// Subscribes only while the node is enabled. The account's pointer and a weak hold on its lifetime
// are kept so that OnDisable() can unsubscribe from the very same object, or see that it is gone,
// without asking for the singleton again.
void EnergyStorePopup::OnEnable() {
    if (EnergyController* energy = EnergyController::inst()) {
        listener_ = energy->EnergyCountUpdated.Subscribe(Lifetime(),
                                                         [this](EnergyController::EnergyCountUpdateType) { Redraw(); });
        account_ = energy;
        accountLife_ = energy->Lifetime();
    }
}

void EnergyStorePopup::OnDisable() {
    // The account may be gone already when the scene is torn down.
    if (listener_ && !accountLife_.expired()) account_->EnergyCountUpdated.Unsubscribe(listener_);
    listener_ = 0;
    // Redraw() starts RefreshTimer() only while this flag is false, so leaving it true here would
    // keep the timer from being started at the next opening.
    timerRunning_ = false;
}

// Fills in what comes from the configuration and the language at each opening, since either may
// have changed since the nodes were built. The flag open_ is not set here but in Show().
void EnergyStorePopup::ShowPopup() {
    if (open_) return;
    ViewManager::inst()->ShowPopup(this);
    const auto& prices = Config().Prices.EnergyPrices;
    if (unlim1PriceText) unlim1PriceText->text = std::to_string(Entry(prices, 1));
    if (unlim2PriceText) unlim2PriceText->text = std::to_string(Entry(prices, 2));
    if (restoreTitleText) restoreTitleText->text = Localization::GetText("energy_restore");
    if (unlim1TitleText) unlim1TitleText->text = UnlimitedTitle(1);
    if (unlim2TitleText) unlim2TitleText->text = UnlimitedTitle(2);
    // Has to follow the three titles above: the shared size depends on their final texts.
    if (offerTitles) offerTitles->EqualTexts();
    // Set again in case the language's table arrived after the popup was made.
    if (headerText) headerText->text = Localization::GetText("energy_title");
    if (titleText) titleText->text = Localization::GetText("energy_text");
    Redraw();
    if (IEconomyReport* report = Link<IEconomyReport>()) {
        report->RegisterPopupView(V::PopupEnergyShop);
        report->RegisterEnergyShopOpened(LevelTitle());
    }
}

// The price of one unit times the missing units, in 64 bits so that the product cannot overflow.
// With a unit price of 10, a ceiling of 5 and a count of 2 it gives 30. Rewards can lift the count
// above the ceiling: a count of 7 gives -20, which callers treat as nothing to sell, like the 0
// returned while energy is unlimited.
std::int64_t EnergyStorePopup::CalculateRestorePrice() const {
    const EnergyController* energy = EnergyController::inst();
    if (!energy || energy->IsEnergyUnlimited()) return 0;
    const std::int64_t missing = static_cast<std::int64_t>(energy->NominalEnergy()) - energy->EnergyCount();
    return static_cast<std::int64_t>(Entry(Config().Prices.EnergyPrices, 0)) * missing;
}

// Works everything out again from the account, so it can be called at any time and for any kind of
// change: by the account's event, on opening and when the countdown ends. The node pointers are
// tested because the popup exists before the builder has set them.
void EnergyStorePopup::Redraw() {
    EnergyController* energy = EnergyController::inst();
    if (!energy) return;
    const std::int64_t price = CalculateRestorePrice();
    const bool offer = price > 0;
    if (restorePack) restorePack->SetActive(offer);
    if (restorePriceText && offer) restorePriceText->text = std::to_string(price);
    // The refill offer and this text occupy the same place in the panel, so exactly one of them is
    // shown.
    if (titleText) titleText->GetNode().SetActive(!offer);

    const int count = energy->EnergyCount();
    const int nominal = energy->NominalEnergy();
    if (energyAmount) energyAmount->text = std::to_string(count);
    if (energyFillImage) energyFillImage->SetFillAmount(EnergyButton::SpentFraction(count, nominal));
    // No countdown is shown at or above the ceiling, nor while energy is unlimited.
    const bool counting = count < nominal && !energy->IsEnergyUnlimited();
    if (energyTimer) {
        energyTimer->GetNode().SetActive(counting);
        if (counting) energyTimer->text = TimeFormatter::GetFormattedTime(energy->SecondsToNextUnit());
    }
    // The flag keeps it to one running countdown however often the account changes, and it is
    // raised before the routine starts. An inactive popup starts none.
    if (counting && !timerRunning_ && GetNode().ActiveInHierarchy()) {
        timerRunning_ = true;
        StartRoutine(RefreshTimer());
    }
}

// Keeps the timer text moving between the account's events, which come only when something
// changes. It ends when the account is full or gone. An unlimited period does not end it: Redraw()
// has hidden the text meanwhile, and the loop goes on for when the period is over.
engine::Routine EnergyStorePopup::RefreshTimer() {
    while (true) {
        co_await engine::Wait(kTimerStep);
        EnergyController* energy = EnergyController::inst();
        if (!energy || energy->EnergyCount() >= energy->NominalEnergy()) break;
        if (energyTimer) energyTimer->text = TimeFormatter::GetFormattedTime(energy->SecondsToNextUnit());
    }
    // Cleared before Redraw(), which may need to start a new countdown and would refuse while the
    // flag is still true.
    timerRunning_ = false;
    Redraw();
}

// Pack 0 is the refill, 1 and 2 are the unlimited periods; the number also indexes the price
// table. A purchase takes the coins, changes the account, sends the reports and then closes the
// shop, in that order.
void EnergyStorePopup::BuyPack(int pack) {
    PlayUiSound(SoundType::ButtonClick);
    if (!open_) return; // one purchase per opening, however fast the taps come
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    EnergyController* energy = EnergyController::inst();
    IEconomyReport* report = Link<IEconomyReport>();
    if (!progress || !energy) return;
    // Read once, so the check and the subtraction below use the same balance.
    const std::int32_t coins = progress->Coins();
    if (pack == 1 || pack == 2) {
        const std::int32_t price = Entry(Config().Prices.EnergyPrices, pack);
        if (coins >= price) {
            progress->SetCoins(coins - price);
            energy->EnableUnlimitedEnergy(Entry(Config().Common.UnlimitedEnergyTime, pack));
            if (report) {
                // Reported before Back(), because LevelTitle() is empty once FromLevel has been
                // cleared.
                report->RegisterCoinsSpent(price, V::ItemUnlimitedEnergyPrefix + std::to_string(pack));
                report->RegisterUnlimitedEnergyPurchased(pack, LevelTitle());
            }
            Back();
            return;
        }
    } else if (pack == 0) {
        // Worked out again at the tap instead of taken from the label, so a unit that came back
        // since the last redraw is not charged for.
        const std::int64_t price = CalculateRestorePrice();
        if (price > 0 && coins >= price) {
            // The casts here and in the report lose nothing: the price is positive and no larger
            // than coins, which is itself 32-bit.
            progress->SetCoins(static_cast<std::int32_t>(coins - price));
            energy->RefillEnergy();
            if (report) report->RegisterCoinsSpent(static_cast<int>(price), V::ItemRestoreEnergy);
            Back();
            return;
        }
        // The account filled up or became unlimited before the tap, so there is nothing to sell.
        // The shop stays open, unlike when coins are short.
        if (price <= 0) return;
    }
    // Short of coins: nothing is bought, and the shop closes.
    engine::Log::Info("[EnergyStorePopup] Not enough coins for offer " + std::to_string(pack));
    Back();
}

void EnergyStorePopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

// From here on BuyPack() and Back() take effect; both ignore calls while open_ is false.
void EnergyStorePopup::Show() {
    open_ = true;
    if (background && tint && body) PopupBaseUtils::Appear(GetNode(), *background, *tint, *body);
    Redraw();
}

// Tells whether the node is switched on, which is not the same as IsOpen(): Back() clears open_ at
// once, before the closing animation is started.
bool EnergyStorePopup::isActive() const { return GetNode().ActiveSelf(); }

// Can be called repeatedly: only the first call after an opening does anything, so a purchase and
// a tap on the close icon cannot close the shop twice.
void EnergyStorePopup::Back() {
    if (!open_) return;
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // Copied and cleared before the animation starts. The callback holds its own copy, so a new
    // opening may set FromLevel meanwhile, and a level from this visit is not carried into the
    // next.
    LevelListItemInfo* level = FromLevel;
    FromLevel = nullptr;
    if (!background || !tint) return;
    PopupBaseUtils::Disappear(GetNode(), *background, *tint, [level] {
        // Null when the shop was not opened from a level's start popup; then nothing is reopened.
        if (!level) return;
        if (IStartLevelPopup* start = Link<IStartLevelPopup>()) start->ShowPopup(*level);
    });
}

// ---- the nodes

namespace {

using palette::kTextDark;
using palette::kTextLight;
using palette::kTextMuted;

// One offer: a parchment card with its picture, its title and a gold price button with a coin.
Node& AddOffer(Node& body, const std::string& name, const std::string& icon, float top, const std::string& buttonName,
               std::function<void()> onBuy, engine::Text*& title, engine::Text*& price) {
    Node& card = body.CreateChild(name);
    Layout::Anchor(card, AnchorPoint::Top, kCard, {0, top});
    uikit::AddImage(card, "panel_list_item", true);

    Node& picture = card.CreateChild("icon");
    Layout::Anchor(picture, AnchorPoint::Left, {150, 150}, {26, 4});
    uikit::AddImage(picture, icon).preserveAspect = true;

    Node& titleNode = card.CreateChild(name + "Title");
    Layout::Stretch(titleNode, 188, 24, 276, 24);
    // The title and price parameters are references to pointers, so these assignments fill the
    // popup's own fields, which ShowPopup() and Redraw() write to later.
    title = &uikit::AddText(titleNode, "", 44, kTextDark);
    // Three lines fit: a long name wraps in two, the period goes on a line of its own.
    title->alignment = engine::TextAlign::Left;
    title->lineSpacing = 1.0f;

    engine::Text* label = nullptr;
    // BuyPack plays the click itself, so the button is given no action of its own.
    engine::Button& buy =
        uikit::AddLabelButton(card, buttonName, "", uikit::ButtonStyle::Primary, {240, 130}, {282, 44}, {}, &label);
    buy.onClick.Subscribe(std::move(onBuy));
    Node& coin = buy.GetNode().CreateChild("coin");
    Layout::Anchor(coin, AnchorPoint::Left, {72, 72}, {18, 6});
    uikit::AddImage(coin, "icon_coin").preserveAspect = true;
    // The coin starts 18 from the left edge and is 72 wide, so the label begins at 90, where the
    // coin ends.
    Layout::Stretch(label->GetNode(), 90, 24, 22, 12);
    price = label;
    return card;
}

} // namespace

// Builds the tree, hands its parts to the component and leaves the root inactive. Amounts, prices
// and offer titles stay empty here; ShowPopup() and Redraw() fill them.
EnergyStorePopup& BuildEnergyStorePopup(Node& parent) {
    // The close icon has played the click already.
    const uikit::PopupFrame frame =
        uikit::BuildPopupFrame(parent, "EnergyStorePopup", kPanel, [] { EnergyStorePopup::inst()->Back(); });
    Node& root = *frame.root;
    Node& body = *frame.body;

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {600, 120}, {0, -50}); // clear of the close button
    engine::Text& headerText = uikit::AddPopupTitle(header, "");

    // The account as it stands: the bolt with its spent part, the count, the next unit's time.
    Node& bolt = body.CreateChild("energyIcon");
    Layout::Anchor(bolt, AnchorPoint::Top, {250, 250}, {-110, -170});
    uikit::AddImage(bolt, "icon_energy").preserveAspect = true;
    Node& spent = bolt.CreateChild("energyFillImage");
    spent.Rect().StretchToParent();
    engine::Image& fill = uikit::AddImage(spent, "energy_drained");
    fill.preserveAspect = true;
    // Redraw() sets how much of this drained picture covers the full bolt beneath it, from the
    // part of the energy that is spent.
    fill.fillMethod = engine::FillMethod::Radial360;

    Node& pill = body.CreateChild("energyPill");
    Layout::Anchor(pill, AnchorPoint::Top, {230, 110}, {110, -210});
    uikit::AddImage(pill, "counter_pill");
    Node& amount = pill.CreateChild("energyAmount");
    Layout::Stretch(amount, 20, 8, 20, 8);
    engine::Text& amountText = uikit::AddText(amount, "", 70, kTextLight);
    amountText.wrap = false;
    uikit::Outlined(amountText, palette::kBarOutline);

    Node& timer = body.CreateChild("energyTimer");
    Layout::Anchor(timer, AnchorPoint::Top, {330, 70}, {110, -335});
    engine::Text& timerText = uikit::AddText(timer, "", 48, kTextMuted);
    timerText.wrap = false;

    Node& titleNode = body.CreateChild("titleText");
    // Same top and height as the refill card, whose place it takes when there is nothing to
    // refill.
    Layout::Anchor(titleNode, AnchorPoint::Top, {800, kCard.y}, {0, -450});
    engine::Text& title = uikit::AddText(titleNode, "", 60, palette::kGoldOutline);

    // Added before the offers because their buttons capture the component and AddOffer() writes
    // into its text pointers.
    auto& popup = root.AddComponent<EnergyStorePopup>();
    // Only this card's node is kept, since it alone is hidden and shown later. The cards are 210
    // high and their tops 240 apart (450, 690, 930), which leaves gaps of 30.
    popup.restorePack = &AddOffer(
        body, "restorePack", "energy_refill", -450, "restoreButton", [&popup] { popup.BuyPack(0); },
        popup.restoreTitleText, popup.restorePriceText);
    AddOffer(
        body, "unlim1Pack", "energy_unlimited", -690, "unlim1Button", [&popup] { popup.BuyPack(1); },
        popup.unlim1TitleText, popup.unlim1PriceText);
    AddOffer(
        body, "unlim2Pack", "energy_unlimited", -930, "unlim2Button", [&popup] { popup.BuyPack(2); },
        popup.unlim2TitleText, popup.unlim2PriceText);

    // The three offers' names share one size.
    popup.offerTitles = &root.AddComponent<TextEqualer>();
    popup.offerTitles->Texts = {popup.restoreTitleText, popup.unlim1TitleText, popup.unlim2TitleText};

    // Developer buttons (--test-buttons): one unit less or more, to watch the countdown.
    if (BuildTypeSettings* settings = BuildTypeSettings::inst(); settings && settings->TestButtonEnabled) {
        const float width = 150, bottom = 24;
        uikit::AddLabelButton(body, "devSpendEnergy", "-1", uikit::ButtonStyle::Secondary, {width, 110}, {-330, bottom},
                              [] {
                                  if (EnergyController* energy = EnergyController::inst()) {
                                      energy->DeveloperSetEnergy(energy->EnergyCount() - 1);
                                  }
                              });
        uikit::AddLabelButton(body, "devAddEnergy", "+1", uikit::ButtonStyle::Secondary, {width, 110}, {330, bottom},
                              [] {
                                  if (EnergyController* energy = EnergyController::inst()) {
                                      energy->DeveloperSetEnergy(energy->EnergyCount() + 1);
                                  }
                              });
    }

    // The frog keeps the shop company at the bottom.
    Node& frog = body.CreateChild("frog");
    Layout::Anchor(frog, AnchorPoint::Bottom, {230, 230}, {0, 60});
    uikit::AddImage(frog, "frog").preserveAspect = true;

    // Beside the frog, the coins the offers are paid with.
    CoinBalance& balance = BuildCoinBalance(body, "coinBalance");
    Layout::Anchor(balance.GetNode(), AnchorPoint::BottomLeft, {200, 80}, {110, 136});
    popup.coinBalance = &balance;

    popup.background = frame.background;
    popup.tint = frame.tint;
    popup.body = &body;
    popup.headerText = &headerText;
    popup.titleText = &title;
    popup.energyFillImage = &fill;
    popup.energyAmount = &amountText;
    popup.energyTimer = &timerText;
    headerText.text = Localization::GetText("energy_title");
    title.text = Localization::GetText("energy_text");
    EnergyStorePopup::inst();
    // Switched off last, once every pointer is set. OnEnable() subscribes to the account again
    // when the popup is opened.
    root.SetActive(false);
    return popup;
}
