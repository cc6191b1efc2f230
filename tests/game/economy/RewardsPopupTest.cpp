// The calendar popup: switched off by the configuration, the claim (once), the start over after a missed day, stamps and sounds, and closing without the gift.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/economy/RewardIcon.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/views/UiKit.h"
#include "game/views/ViewManager.h"
#include "tests/game/economy/EconomyTestScene.h"

namespace {

using economytest::EconomyScene;
using Look = RewardIcon::Look;
using P = PlayerPrefsUtils;

class CalendarPopup : public EconomyScene {
protected:
    // A calendar whose last gift was taken `daysAgo` days before the test's today.
    void StoreLastGift(int daysAgo, int rewardDay) {
        // Counted back from the app's own date, so the tests need not fix a particular day. The
        // values take effect through a Restart() afterwards, when the scene starts on them.
        const engine::DateTime last = app.LocalTime().Date().AddDays(-daysAgo);
        auto& store = app.Prefs();
        store.SetInt(P::ActivatedRewards.key, 1);
        store.SetInt(P::RewardStartDayKey.key, 1);
        store.SetInt(P::RewardStartMonthKey.key, 1);
        store.SetInt(P::RewardStartYearKey.key, 2020);
        store.SetInt(P::RewardSaveDayKey.key, last.Day());
        store.SetInt(P::RewardSaveMonthKey.key, last.Month());
        store.SetInt(P::RewardSaveYearKey.key, last.Year());
        store.SetInt(P::RewardDayKey.key, rewardDay);
    }
    // As the start-up chain does: ask, then open with a callback that counts.
    RewardsPopup& Open() {
        // The answer is dropped on purpose: the popup is opened even when no gift is due, which
        // the switched-off test and the second opening on one day depend on.
        RewardsController::inst()->ShowRewardsPanel();
        RewardsPopup* popup = RewardsPopup::inst();
        // EXPECT rather than ASSERT, because gtest's fatal checks can be used just in functions
        // that return void.
        EXPECT_NE(popup, nullptr);
        // Nothing here sets `closed` back, so it is a running total over the openings within one
        // test.
        popup->ShowPopup([this] { ++closed; });
        return *popup;
    }
    void Restart() {
        app.Restart();
        Build();
    }
    int closed = 0;
};

TEST_F(CalendarPopup, SwitchedOffByTheConfigurationItRunsTheCallbackAndShowsNothing) {
    // `auto` makes a copy of the configuration, so the change takes effect when SetConfig() hands
    // it back.
    auto document = config->Config();
    document.Common.DailyRewardEnabled = false;
    config->SetConfig(document);
    RewardsPopup& popup = Open();
    // No time has been advanced, so the callback ran inside ShowPopup() itself; a caller waiting
    // for it would otherwise be stuck when the calendar is off.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup.isActive());
    EXPECT_TRUE(report.lines.empty());
}

// The title has the one size of every popup's title in every language ("Tägliche
// Belohnungen" shrank below the others), and the words under the days fit near their size.
TEST_F(CalendarPopup, TheTitleAndTheCaptionFitAtTheirSizesInEveryLanguage) {
    // Real font files are loaded because the resolved sizes depend on the true widths of the
    // glyphs.
    engine::FontLibrary fonts(engine::FontManifest::Load(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources" /
                                                         "Fonts" / "manifest.json"));
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    // The current measurer is shared by the whole program and now points at a local object, so the
    // previous one is put back at the end of the test, before `fonts` is destroyed.
    engine::TextMeasurer::SetCurrent(&fonts);
    RewardsPopup& popup = Open();
    for (const char* language : {"en", "de", "es", "fr", "ja", "ru"}) {
        SCOPED_TRACE(language);
        Localization::inst()->LoadLanguage(language);
        popup.headerText->text = Localization::GetText("rewards_header");
        popup.daysText->text = Localization::GetText("rewards_days");
        // A text equal to its key means the lookup found nothing, and the checks below would then
        // measure the key instead of the translation.
        ASSERT_NE(popup.headerText->text, "rewards_header") << "the language's table is there";
        EXPECT_EQ(popup.headerText->ResolvedFontSize(), uikit::kPopupTitleSize) << popup.headerText->text;
        // The caption may shrink by a tenth: with a maxSize of 40 it must resolve to 36 or more,
        // while the title has to keep its exact size.
        EXPECT_GE(popup.daysText->ResolvedFontSize(), popup.daysText->maxSize * 9 / 10) << popup.daysText->text;
    }
    engine::TextMeasurer::SetCurrent(previous);
}

TEST_F(CalendarPopup, TheClaimStampsTheDayGivesTheGiftOnceAndRunsTheCallbackWhenGone) {
    // Yesterday's gift left day 3 as today's, so days 1 and 2 open already stamped and day 3
    // plain.
    StoreLastGift(1, 3);
    Restart();
    RewardsPopup& popup = Open();
    EXPECT_EQ(report.lines, std::vector<std::string>{"popup DailyRewardPopup"});
    EXPECT_EQ(popup.headerText->text, Localization::GetText("rewards_header"));
    EXPECT_EQ(popup.buttonText->text, Localization::GetText("rewards_claim"));
    EXPECT_EQ(popup.prizeAmounText->text, "20");
    EXPECT_EQ(popup.prizeImage->sprite, "gift_coins");
    EXPECT_FLOAT_EQ(popup.prizeCanvas->alpha, 0);
    EXPECT_EQ(popup.rewards[0]->CurrentLook(), Look::Received);
    EXPECT_EQ(popup.rewards[1]->CurrentLook(), Look::Received);
    EXPECT_EQ(popup.rewards[2]->CurrentLook(), Look::Plain);
    // Five days have four gaps between them, so day n sits at (n - 1) / 4 of the line. It starts
    // at day 2, 0.25, and runs to day 3, 0.5.
    EXPECT_FLOAT_EQ(popup.fillImage->fillAmount, 0.25f);

    // Appear, the line to today, the stamp and the prize.
    app.Advance(0.4 + 0.5 + 0.6);
    EXPECT_FLOAT_EQ(popup.fillImage->fillAmount, 0.5f);
    EXPECT_EQ(popup.rewards[2]->CurrentLook(), Look::Received);
    EXPECT_EQ(sound.Count(SoundType::Success), 1);
    // One more second lets the prize, hidden at first, fade in fully.
    app.Advance(1.0);
    EXPECT_FLOAT_EQ(popup.prizeCanvas->alpha, 1);

    const int coins = progress->Coins();
    report.lines.clear();
    sound.played.clear();
    pointer.Tap(popup.button->GetNode());
    // Called directly rather than tapped, so the popup's own guard is tested and not just whether
    // the button still takes touches.
    popup.GetReward(); // a second press while it slides out
    EXPECT_EQ(sound.Count(SoundType::ButtonClick), 1);
    EXPECT_EQ(progress->Coins(), coins + 20);
    EXPECT_EQ(report.lines, std::vector<std::string>{"reward 2"});
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 4);
    // The gift is already booked at the press, but the callback waits until the popup has slid out
    // 0.4 s later.
    EXPECT_EQ(closed, 0);
    app.Advance(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popup.isActive());

    // Opened again the same day (a second chain, a developer): the claim gives nothing.
    Open();
    // As long as the first opening's 1.5 s and 1.0 s together, so the button is ready for the tap.
    app.Advance(2.5);
    pointer.Tap(popup.button->GetNode());
    EXPECT_EQ(progress->Coins(), coins + 20);
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 4);
}

TEST_F(CalendarPopup, AfterAMissedDayTheStartOverLeadsToDayOnesClaim) {
    // Three days since the last gift is more than one, so day 4 counts as missed and the button
    // offers the start over instead of the claim.
    StoreLastGift(3, 4);
    Restart();
    RewardsPopup& popup = Open();
    EXPECT_EQ(popup.buttonText->text, Localization::GetText("rewards_reset"));
    app.Advance(1.2);
    EXPECT_EQ(popup.rewards[3]->CurrentLook(), Look::Missed);
    EXPECT_EQ(sound.Count(SoundType::Fail), 1);
    EXPECT_FLOAT_EQ(popup.prizeCanvas->alpha, 0);

    pointer.Tap(popup.button->GetNode());
    app.Advance(0.4);
    // The same button changes its role without the popup closing: the first press starts over, the
    // next one claims.
    EXPECT_EQ(popup.buttonText->text, Localization::GetText("rewards_claim"));
    for (RewardIcon* icon : popup.rewards) EXPECT_NE(icon->CurrentLook(), Look::Missed);
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 1);
    EXPECT_EQ(RewardsController::inst()->MissedDays, 0);
    EXPECT_EQ(popup.prizeAmounText->text, "10");
    app.Advance(1.5);
    EXPECT_EQ(popup.rewards[0]->CurrentLook(), Look::Received);

    const int coins = progress->Coins();
    pointer.Tap(popup.button->GetNode());
    // 10 coins are day one's gift; the press that started over gave nothing.
    EXPECT_EQ(progress->Coins(), coins + 10);
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 2);
}

TEST_F(CalendarPopup, DayFivesPrizeIsItsLengthAndItsClaimStartsUnlimitedEnergy) {
    StoreLastGift(1, 5);
    Restart();
    RewardsPopup& popup = Open();
    EXPECT_EQ(popup.prizeAmounText->text, "3h");
    EXPECT_EQ(popup.prizeImage->sprite, "energy_unlimited");
    app.Advance(2.5);
    pointer.Tap(popup.button->GetNode());
    EXPECT_TRUE(energy->IsEnergyUnlimited());
    // Day 5 is the last, so the claim leads back to day 1.
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 1);
}

TEST_F(CalendarPopup, TheBackKeyClosesWithoutTheGiftWhichIsOfferedAgainAtTheNextStart) {
    // Day 2 is the energy gift, so a gift given by mistake would show as 5 more units in the count
    // below.
    StoreLastGift(1, 2);
    Restart();
    RewardsPopup& popup = Open();
    app.Advance(2.5);
    const int units = energy->EnergyCount();
    engine::EventSystem::Get(app.GetScene()).BackPressed();
    app.Advance(0.4);
    EXPECT_FALSE(popup.isActive());
    // The callback also runs when the popup is closed without a claim, so whatever waits on it
    // goes on.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(energy->EnergyCount(), units);

    Restart();
    // Closing stored neither a new save date nor a new day, so the next start offers day 2 again.
    EXPECT_TRUE(RewardsController::inst()->ShowRewardsPanel());
    EXPECT_EQ(RewardsController::inst()->RewardDay(), 2);
}

} // namespace
