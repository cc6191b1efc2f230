// The energy shop and the energy indicator: offers and prices, the live display, purchases with their reports, short coins, and the way back to the start popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/Localization.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/EnergyButton.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/views/ViewManager.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using economytest::EconomyScene;
using Lines = std::vector<std::string>;

// Drives the scene's own popup through its public calls and simulated taps. The account begins
// full at 7 units and the balance at 20 coins, which the sums in these tests start from.
class Shop : public EconomyScene {
protected:
    // Uses EXPECT_NE because the fatal ASSERT macros need a function returning void. The half
    // second lets the popup arrive, so a tap that follows lands on its buttons.
    EnergyStorePopup& Open() {
        EnergyStorePopup* shop = EnergyStorePopup::inst();
        EXPECT_NE(shop, nullptr);
        shop->ShowPopup();
        app.Advance(0.5);
        return *shop;
    }
    engine::Node& Button(EnergyStorePopup& shop, const std::string& path) { return At(*shop.body, path); }
    // Not a plain query: it runs 0.4 s first so the closing can finish. It then wants both ends to
    // agree, the popup inactive and the view manager holding no current popup.
    bool Gone(EnergyStorePopup& shop) {
        app.Advance(0.4);
        return !shop.isActive() && ViewManager::inst()->CurrentPopup == nullptr;
    }
};

TEST_F(Shop, OpeningShowsThePhrasesThePricesAndReportsTheShop) {
    EnergyStorePopup& shop = Open();
    EXPECT_TRUE(shop.isActive());
    EXPECT_EQ(ViewManager::inst()->CurrentPopup, &shop);
    EXPECT_EQ(shop.headerText->text, Localization::GetText("energy_title"));
    EXPECT_EQ(shop.restoreTitleText->text, Localization::GetText("energy_restore"));
    // The lengths in the names match the periods sold: 43200 s is 12 h and 259200 s is 3 d.
    EXPECT_EQ(shop.unlim1TitleText->text, Localization::GetText("energy_unlimited") + "\n12h");
    EXPECT_EQ(shop.unlim2TitleText->text, Localization::GetText("energy_unlimited") + "\n3d");
    EXPECT_EQ(shop.unlim1PriceText->text, "50");
    EXPECT_EQ(shop.unlim2PriceText->text, "100");
    // A full account: nothing to refill, the "full" line instead, no timer.
    EXPECT_FALSE(shop.restorePack->ActiveSelf());
    EXPECT_TRUE(shop.titleText->GetNode().ActiveSelf());
    EXPECT_EQ(shop.titleText->text, Localization::GetText("energy_text"));
    EXPECT_FALSE(shop.energyTimer->GetNode().ActiveSelf());
    EXPECT_EQ(shop.energyAmount->text, "7");
    // The fill is the spent share of the ceiling, not the share left, so a full account gives 0.
    EXPECT_FLOAT_EQ(shop.energyFillImage->fillAmount, 0);
    // No level was set in FromLevel, so the recorded shop line ends right after its space.
    EXPECT_EQ(report.lines, (Lines{"popup EnergyShopPopup", "shop "}));
}

// German and Russian names ("Unbegrenzte Energie", "Восполнить энергию") are long: they
// wrap, and the three offers keep one size, no smaller than three quarters of their own.
TEST_F(Shop, TheOffersNamesShareOneSizeThatFitsInEveryLanguage) {
    // Sizes depend on the measurer in use, so the fonts of the game's manifest are made current
    // and the checks below measure with the same ones.
    engine::FontLibrary fonts(engine::FontManifest::Load(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources" /
                                                         "Fonts" / "manifest.json"));
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    engine::TextMeasurer::SetCurrent(&fonts);
    energy->DecreaseEnergy(5); // the refill offer shows too
    for (const char* language : {"en", "de", "es", "fr", "ja", "ru"}) {
        SCOPED_TRACE(language);
        Localization::inst()->LoadLanguage(language);
        EnergyStorePopup& shop = Open();
        app.Advance(0.1); // the group sizes in the frame after it is asked
        ASSERT_NE(shop.restoreTitleText->text, "energy_restore") << "the language's table is there";
        // A set drops duplicates: three titles of equal size leave one entry, and one title that
        // shrank alone would leave two.
        std::set<int> sizes;
        for (engine::Text* title : {shop.restoreTitleText, shop.unlim1TitleText, shop.unlim2TitleText}) {
            ASSERT_TRUE(title->GetNode().ActiveInHierarchy());
            const int size = title->ResolvedFontSize();
            sizes.insert(size);
            // In whole numbers 44 * 3 / 4 is 33, the smallest size a name may be shrunk to.
            EXPECT_GE(size, 44 * 3 / 4) << title->text;
            const engine::Vec2 box = title->GetNode().Size();
            // Measures again at the resolved size, wrapping at the box's width, so a long name may
            // take more lines as long as their height fits. The half unit allows for rounding.
            const engine::Vec2 need = fonts.Measure(title->font, size, title->text, box.x, title->lineSpacing);
            EXPECT_LE(need.x, box.x + 0.5f) << title->text;
            EXPECT_LE(need.y, box.y + 0.5f) << title->text;
        }
        EXPECT_EQ(sizes.size(), 1u);
        // The shop has to leave before the next round, so that each language is tested on a fresh
        // opening.
        shop.Back();
        app.Advance(0.5);
    }
    engine::TextMeasurer::SetCurrent(previous);
}

TEST_F(Shop, TheRefillOfferAndTheDisplayFollowTheAccountAndTheCeilingOfNow) {
    EnergyStorePopup& shop = Open();
    // No frame runs between this spend and the checks, so the display has to follow the account's
    // change event and not a later refresh.
    energy->DecreaseEnergy(5);
    EXPECT_TRUE(shop.restorePack->ActiveSelf());
    EXPECT_FALSE(shop.titleText->GetNode().ActiveSelf());
    EXPECT_EQ(shop.restorePriceText->text, "10");
    EXPECT_EQ(shop.energyAmount->text, "2");
    // Five of the seven units are gone.
    EXPECT_NEAR(shop.energyFillImage->fillAmount, 5.f / 7.f, 1e-5);
    EXPECT_TRUE(shop.energyTimer->GetNode().ActiveSelf());
    EXPECT_EQ(shop.energyTimer->text, "30m 00s");
    // The spend started a 1800 s interval; 61 s later 1739 s remain, which is 28m 59s. The short
    // advance after it gives the timer text time to refresh.
    engine::LocalClock::Advance(61);
    app.Advance(0.3);
    EXPECT_EQ(shop.energyTimer->text, "28m 59s");

    auto document = config->Config();
    document.Prices.EnergyPrices[0] = 3;
    document.Common.NominalEnergy = 10;
    config->SetConfig(document);
    // The price is worked out from the configuration at the moment of the call: with 2 units under
    // a ceiling of 10, 8 are missing at 3 coins each, 24 in all. Before the change it was 5
    // missing at 2 each.
    EXPECT_EQ(shop.CalculateRestorePrice(), 3 * 8);
    // Above the ceiling there is nothing to refill.
    energy->IncreaseEnergy(10);
    // The count is now 12 against a ceiling of 10, so the missing amount is negative; the check
    // accepts zero or less.
    EXPECT_LE(shop.CalculateRestorePrice(), 0);
    EXPECT_FALSE(shop.restorePack->ActiveSelf());
}

TEST_F(Shop, TheRefillTakesItsPriceFillsTheAccountAndCloses) {
    energy->DecreaseEnergy(5);
    EnergyStorePopup& shop = Open();
    // Drops the lines recorded by the opening, leaving just those of the purchase to compare.
    report.lines.clear();
    sound.played.clear();
    EXPECT_EQ(shop.coinBalance->text->text, "20") << "the coins to pay with, in view";
    pointer.Tap(Button(shop, "restorePack/restoreButton"));
    EXPECT_EQ(sound.Count(SoundType::ButtonClick), 1);
    EXPECT_EQ(progress->Coins(), 20 - 10);
    EXPECT_EQ(shop.coinBalance->text->text, "10") << "the price leaves the balance at once";
    EXPECT_EQ(report.lines, Lines{"spent 10 RestoreEnergy"});
    EXPECT_TRUE(Gone(shop));
    // The refill adds its units a tenth of a second apart, so the account is checked after they
    // have had time to arrive, not right after the tap.
    app.Advance(1.0);
    EXPECT_EQ(energy->EnergyCount(), 7);
}

TEST_F(Shop, AnUnlimitedPeriodFromTheStartPopupIsReportedWithItsLevelWhichOpensAgainAfterwards) {
    progress->SetCoins(130);
    LevelListItemInfo level;
    level.title = "2-4";
    EnergyStorePopup* shop = EnergyStorePopup::inst();
    // Must be set before ShowPopup, whose report already names the level. The shop keeps a
    // pointer, so the level has to outlive its use here.
    shop->FromLevel = &level;
    shop->ShowPopup();
    app.Advance(0.5);
    EXPECT_EQ(report.lines, (Lines{"popup EnergyShopPopup", "shop 2-4"}));
    report.lines.clear();
    pointer.Tap(Button(*shop, "unlim2Pack/unlim2Button"));
    // A second tap while it slides out buys nothing more.
    shop->BuyPack2();
    EXPECT_EQ(progress->Coins(), 30);
    EXPECT_TRUE(energy->IsEnergyUnlimited());
    EXPECT_EQ(energy->UnlimitedEnergyTimer(), 259200);
    EXPECT_EQ(report.lines, (Lines{"spent 100 UnlimitedEnergy2", "unlimited 2 2-4"}));
    // The purchase clears the pointer at once, yet the start popup still gets "2-4" after the shop
    // has gone, so the level to reopen is remembered apart from FromLevel.
    EXPECT_EQ(shop->FromLevel, nullptr);
    EXPECT_TRUE(startPopup.shown.empty()) << "the start popup waits until the shop has left";
    EXPECT_TRUE(Gone(*shop));
    EXPECT_EQ(startPopup.shown, Lines{"2-4"});
}

TEST_F(Shop, ShortCoinsBuyNothingAndCloseTheShop) {
    progress->SetCoins(40);
    // Leaves 4 of 7 units, so the refill offer is on view for the last part, where 3 missing units
    // cost 6 coins against a balance of 5.
    energy->DecreaseEnergy(3);
    // 40 coins are less than either price, 50 or 100. The shop is opened anew for each offer
    // because a refused purchase closes it too.
    for (const char* offer : {"unlim1Pack/unlim1Button", "unlim2Pack/unlim2Button"}) {
        EnergyStorePopup& shop = Open();
        report.lines.clear();
        pointer.Tap(Button(shop, offer));
        EXPECT_TRUE(Gone(shop)) << offer;
        EXPECT_EQ(progress->Coins(), 40) << offer;
        EXPECT_FALSE(energy->IsEnergyUnlimited()) << offer;
        EXPECT_TRUE(report.lines.empty()) << offer;
    }
    progress->SetCoins(5);
    EnergyStorePopup& shop = Open();
    pointer.Tap(Button(shop, "restorePack/restoreButton"));
    EXPECT_TRUE(Gone(shop));
    EXPECT_EQ(progress->Coins(), 5);
    EXPECT_EQ(energy->EnergyCount(), 4);
}

TEST_F(Shop, TheCloseButtonAndTheBackKeyCloseWithoutBuying) {
    energy->DecreaseEnergy(3);
    EnergyStorePopup& shop = Open();
    sound.played.clear();
    pointer.Tap(At(*shop.body, "backButton"));
    EXPECT_EQ(sound.Count(SoundType::ButtonClick), 1);
    EXPECT_TRUE(Gone(shop));
    Open();
    // Goes through the scene's event system, as the key does, instead of calling the popup
    // directly. The popup object outlives its closing, so the earlier reference still serves.
    engine::EventSystem::Get(app.GetScene()).BackPressed();
    app.Frame();
    EXPECT_TRUE(Gone(shop));
    EXPECT_EQ(progress->Coins(), 20);
    EXPECT_EQ(energy->EnergyCount(), 4);
}

// Places the energy button in a slot of its own at the top of the scene. The base set-up comes
// first, since the button shows the account that it creates; the frame lets the button start
// before a test looks at it.
class Indicator : public EconomyScene {
protected:
    void SetUp() override {
        EconomyScene::SetUp();
        engine::Node& slot = app.CreateNode("slot");
        engine::Layout::Anchor(slot, engine::AnchorPoint::Top, {300, 110}, {0, -200});
        button = &BuildEnergyButton(slot);
        app.Frame();
    }
    engine::Node& Pill() { return At(button->GetNode(), "energyPill"); }
    EnergyButton* button = nullptr;
};

TEST_F(Indicator, ShowsTheCountAndTheSpentShareOfTheCeiling) {
    EXPECT_EQ(button->energyAmount->text, "7");
    EXPECT_FLOAT_EQ(button->energyFillImage->fillAmount, 0);
    EXPECT_FALSE(button->energyTimer->GetNode().ActiveSelf());
    energy->DecreaseEnergy(3);
    EXPECT_EQ(button->energyAmount->text, "4");
    EXPECT_NEAR(button->energyFillImage->fillAmount, 3.f / 7.f, 1e-5);
    // 4 + 6 gives 10, above the ceiling of 7: the number shows the surplus, while the spent share
    // stops at 0 instead of going negative.
    energy->IncreaseEnergy(6);
    EXPECT_EQ(button->energyAmount->text, "10");
    EXPECT_FLOAT_EQ(button->energyFillImage->fillAmount, 0);

    struct Case {
        int count, nominal;
        float spent;
    };
    // The last three cases are the edges: 9 of 7 would give a negative share and is held at 0, a
    // ceiling of 0 gives 0 instead of a division by zero, and -2 of 7 would give 9/7 and is held
    // at 1.
    for (const Case& c : {Case{7, 7, 0.f}, Case{0, 7, 1.f}, Case{9, 7, 0.f}, Case{3, 0, 0.f}, Case{-2, 7, 1.f}}) {
        EXPECT_FLOAT_EQ(EnergyButton::SpentFraction(c.count, c.nominal), c.spent) << c.count << "/" << c.nominal;
    }
}

TEST_F(Indicator, WhileUnlimitedItShowsInfinityAndTheTimeLeftAndATapOpensNothing) {
    energy->EnableUnlimitedEnergy(3600);
    app.Advance(0.3);
    // The UTF-8 bytes of the infinity sign, which replaces the count.
    EXPECT_EQ(button->energyAmount->text, "\xE2\x88\x9E");
    EXPECT_FLOAT_EQ(button->energyFillImage->fillAmount, 0);
    EXPECT_TRUE(button->energyTimer->GetNode().ActiveSelf());
    // Whole seconds, cut toward zero.
    EXPECT_EQ(button->energyTimer->text, "01h 00m");
    // 1799 s remain, and below an hour the text changes from hours and minutes to minutes and
    // seconds.
    engine::LocalClock::Advance(1801);
    app.Advance(0.3);
    EXPECT_EQ(button->energyTimer->text, "29m 59s");

    sound.played.clear();
    pointer.Tap(Pill());
    // The tap is still received and clicks; it just doesn't open the shop.
    EXPECT_EQ(sound.Count(SoundType::ButtonClick), 1);
    EXPECT_FALSE(EnergyStorePopup::inst()->IsOpen());

    // When the period ends the count comes back without a timer.
    engine::LocalClock::Advance(1799);
    // 1801 + 1799 s make up the whole 3600 s period, and the short advance lets the countdown
    // notice its end. The account was filled when the period began, so 7 returns with no refill to
    // time.
    app.Advance(0.5);
    EXPECT_FALSE(energy->IsEnergyUnlimited());
    EXPECT_EQ(button->energyAmount->text, "7");
    EXPECT_FALSE(button->energyTimer->GetNode().ActiveSelf());
    pointer.Tap(Pill());
    EXPECT_TRUE(EnergyStorePopup::inst()->IsOpen());
}

} // namespace
