// The energy account on a fake clock: spending and the refill interval, time away, the clock set back, the ceiling, rewards and unlimited energy.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/testing/HeadlessApp.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/economy/EnergyController.h"

namespace {

using P = PlayerPrefsUtils;
using Type = EnergyController::EnergyCountUpdateType;
using engine::LocalClock;

class Energy : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    // The configuration and the account, as the game's scene makes them; one frame
    // runs the start (the first catch-up) and the failed download.
    void Build() {
        config = &app.Add<ServerConfig>("ServerConfig");
        energy = &app.Add<EnergyController>("EnergyController");
        energy->EnergyCountUpdated.Subscribe([this](Type type) { events.push_back(type); });
        app.Frame(2);
        // The start-up download (to a closed port) is over, so nothing replaces a test's configuration.
        ASSERT_TRUE(app.AwaitReal([this] { return config->ConfigUpdated(); }, 10));
    }
    // Quits, lets `seconds` pass while the game is closed, and starts again.
    void RestartAfter(double seconds) {
        app.Restart();
        LocalClock::Advance(seconds);
        events.clear();
        Build();
    }
    // Moves the clock and lets the countdown see it.
    void Pass(double seconds) {
        LocalClock::Advance(seconds);
        app.Frame(15);
    }
    void Download(std::int32_t nominal) {
        auto document = config->Config();
        document.Common.NominalEnergy = nominal;
        config->SetConfig(document);
        config->OnConfigUpdated();
    }
    engine::DateTime IntervalStart() { return P::GetDateTime(P::EnergyStartTime.key); }

    engine::testing::HeadlessApp app;
    ServerConfig* config = nullptr;
    EnergyController* energy = nullptr;
    std::vector<Type> events;
};

TEST_F(Energy, AFreshInstallStartsFullWithNoIntervalRunning) {
    EXPECT_EQ(energy->EnergyCount(), 7);
    EXPECT_EQ(IntervalStart(), engine::DateTime());
    EXPECT_EQ(energy->SecondsToNextUnit(), 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Type::NoEvent); // the start's state check
}

// 7 - 2 = 5. After 1790 seconds 10 are left, and 10 more bring the sixth unit.
TEST_F(Energy, SpendingStartsAnIntervalThatASecondSpendDoesNotRestart) {
    energy->DecreaseEnergy(2);
    EXPECT_EQ(energy->EnergyCount(), 5);
    EXPECT_EQ(app.Prefs().GetInt(P::EnergyAvailable.key), 5);
    Pass(1790);
    EXPECT_EQ(energy->EnergyCount(), 5);
    EXPECT_NEAR(energy->NextEnergyTimer(), 10, 1);
    Pass(10);
    EXPECT_EQ(energy->EnergyCount(), 6);

    // Halfway through the next interval a spend leaves it running.
    Pass(900);
    // The spend at 900 seconds takes 6 down to 5. As the start stays put, the next 900 seconds
    // complete the interval and give 6 again; a restarted interval would still be at 5.
    const engine::DateTime start = IntervalStart();
    energy->DecreaseEnergy(1);
    EXPECT_EQ(IntervalStart(), start);
    Pass(900);
    EXPECT_EQ(energy->EnergyCount(), 6);
}

TEST_F(Energy, ASpendIsOnDiskWithItsIntervalsStartAtOnce) {
    energy->DecreaseEnergy(2);
    // No frame runs between the spend and this check, so the save has to happen inside
    // DecreaseEnergy itself.
    EXPECT_FALSE(app.Prefs().HasUnsavedChanges()) << "a crash now must not read the start as long ago";
}

TEST_F(Energy, TimeAwayIsCaughtUpKeepingThePartOfAnIntervalAlreadyWaited) {
    energy->SetEnergyCount(3);
    // Puts the start 200 seconds into the past. With the 4100 seconds away that makes 4300 = 2 *
    // 1800 + 700: two units, 3 to 5, and 1800 - 700 = 1100 seconds until the next one. Dropping
    // the remainder would show 1800.
    P::SetDateTime(P::EnergyStartTime.key, app.LocalTime().AddSeconds(-200));
    RestartAfter(2 * 1800 + 500);
    EXPECT_EQ(energy->EnergyCount(), 5);
    EXPECT_EQ(energy->SecondsToNextUnit(), 1100);
    Pass(1099);
    EXPECT_EQ(energy->EnergyCount(), 5);
    // 1099 seconds left one to wait, and two more step over the boundary.
    Pass(2);
    EXPECT_EQ(energy->EnergyCount(), 6);
}

// 400 days hold 19200 intervals, but the count stops at 7. The start must be emptied as well,
// since a full account has nothing to wait for.
TEST_F(Energy, AVeryLongTimeAwayFillsTheAccountAndLeavesNoIntervalRunning) {
    energy->DecreaseEnergy(6);
    RestartAfter(400 * 24 * 3600.0);
    EXPECT_EQ(energy->EnergyCount(), 7);
    EXPECT_EQ(IntervalStart(), engine::DateTime());
}

TEST_F(Energy, AClockSetBackEarnsNothingUntilItIsPastTheIntervalsStartAgain) {
    energy->DecreaseEnergy(2);
    Pass(1000);
    const engine::DateTime start = IntervalStart();
    // Back an hour and a focus: nothing earned, and the start stays where it was.
    LocalClock::Advance(-3600);
    app.Focus(true);
    EXPECT_EQ(energy->EnergyCount(), 5);
    EXPECT_EQ(IntervalStart(), start);
    EXPECT_NEAR(energy->SecondsToNextUnit(), 3600 + 800, 1);
    // The countdown sees the same without a focus, and the unit comes when the clock is
    // 800 s past where it was set back from.
    Pass(3600 + 790);
    EXPECT_EQ(energy->EnergyCount(), 5);
    EXPECT_EQ(IntervalStart(), start);
    EXPECT_NEAR(energy->NextEnergyTimer(), 10, 1);
    Pass(11);
    EXPECT_EQ(energy->EnergyCount(), 6);
}

TEST_F(Energy, AClockMovedBackAndForthGainsNothingEver) {
    enum class Seen { FocusGain, CountdownOnly, Restart };
    struct Move {
        double seconds;
        Seen seen;
    };
    const struct {
        const char* name;
        std::vector<Move> cycle;
    } cases[] = {
        {"back an hour and forward again, a focus loss between", {{-3600, Seen::FocusGain}, {3600, Seen::FocusGain}}},
        {"the same seen by the countdown alone", {{-3600, Seen::CountdownOnly}, {3600, Seen::CountdownOnly}}},
        {"the same while the game is closed", {{-3600, Seen::Restart}, {3600, Seen::Restart}}},
        {"back a day and forward a day", {{-86400, Seen::FocusGain}, {86400, Seen::FocusGain}}},
        {"back less than the part already waited", {{-600, Seen::FocusGain}, {600, Seen::FocusGain}}},
        {"back in two steps, forward in one",
         {{-1800, Seen::FocusGain}, {-1800, Seen::CountdownOnly}, {3600, Seen::FocusGain}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three units, 1000 s of the running interval waited.
        energy->SetEnergyCount(3);
        P::SetDateTime(P::EnergyStartTime.key, app.LocalTime().AddSeconds(-1000));
        app.Focus(true);
        ASSERT_EQ(energy->SecondsToNextUnit(), 800);
        for (int round = 1; round <= 5; ++round) {
            SCOPED_TRACE(round);
            for (const Move& move : c.cycle) {
                switch (move.seen) {
                case Seen::FocusGain:
                    app.Focus(false);
                    LocalClock::Advance(move.seconds);
                    app.Focus(true);
                    app.Frame(15);
                    break;
                case Seen::CountdownOnly: Pass(move.seconds); break;
                case Seen::Restart: RestartAfter(move.seconds); break;
                }
            }
            EXPECT_EQ(energy->EnergyCount(), 3);
            // No net change of the clock: the interval is where it was (less the frames run).
            EXPECT_NEAR(energy->SecondsToNextUnit(), 800, 5);
        }
        // And the refill goes on as if the clock had never moved.
        Pass(energy->SecondsToNextUnit() + 1);
        EXPECT_EQ(energy->EnergyCount(), 4);
    }
}

TEST_F(Energy, ADownloadedCeilingRulesTheCatchUpAndTheRefillOverTime) {
    Download(10);
    EXPECT_EQ(energy->NominalEnergy(), 10);
    // Full at the old ceiling and no interval ran: it counts as long ago.
    EXPECT_EQ(energy->EnergyCount(), 10);

    // 10 - 2 = 8, then one unit per interval up to 10; the third interval finds the new ceiling
    // reached and adds nothing.
    energy->DecreaseEnergy(2);
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), 9);
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), 10);
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), 10);

    energy->DecreaseEnergy(6);
    // Six units are missing at this point, 4 of 10. The refill adds them a tenth of a second
    // apart, so one second is enough, and it too must stop at the downloaded ceiling rather than
    // at 7.
    energy->RefillEnergy();
    app.Advance(1.0);
    EXPECT_EQ(energy->EnergyCount(), 10);
}

TEST_F(Energy, ACeilingOrIntervalOfZeroDividesNothingByZero) {
    auto document = config->Config();
    document.Common.NominalEnergy = 0;
    document.Common.OneEnergyTime = 0;
    // SetConfig alone, without OnConfigUpdated: the getters below show the new values at once, so
    // the controller reads the configuration when asked.
    config->SetConfig(document);
    energy->DecreaseEnergy(3);
    app.Focus(true);
    Pass(5);
    EXPECT_EQ(energy->NominalEnergy(), 0);
    // The ceiling may stay at zero, but the interval is raised to one second because elapsed time
    // is divided by it. With 4 units against a ceiling of 0 the account counts as full, hence zero
    // seconds until full.
    EXPECT_EQ(energy->OneEnergyTime(), 1);
    EXPECT_EQ(energy->SecondsUntilFull(), 0);
    EXPECT_GE(energy->EnergyCount(), 0);
}

// 7 + 2 = 9 stays 9 through three intervals. Spending 3 drops the count to 6, below the ceiling,
// and from there one interval gives the seventh unit.
TEST_F(Energy, ARewardGoesAboveTheCeilingAndTheCountdownAddsNothingThere) {
    energy->IncreaseEnergy(2);
    EXPECT_EQ(energy->EnergyCount(), 9);
    Pass(3 * 1800);
    EXPECT_EQ(energy->EnergyCount(), 9);
    energy->DecreaseEnergy(3);
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), 7);
}

TEST_F(Energy, EachChangeRaisesItsKind) {
    struct Case {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to; the controller
        // therefore comes in as a parameter.
        void (*change)(EnergyController&);
        Type type;
    };
    // The cases share one account and depend on their order: 7, 6, 9, 10, then 4, and the last
    // case ends the period that the one before it started. The developer's setting raises
    // AddedEnergyMult even though it lowers the count here, from 10 to 4.
    const Case cases[] = {
        {"spend", [](EnergyController& e) { e.DecreaseEnergy(1); }, Type::RemovedEnergy},
        {"reward", [](EnergyController& e) { e.IncreaseEnergy(3); }, Type::RestoredEnergy},
        {"one unit", [](EnergyController& e) { e.IncrementEnergy(); }, Type::AddedEnergy},
        {"developer", [](EnergyController& e) { e.DeveloperSetEnergy(4); }, Type::AddedEnergyMult},
        {"unlimited on", [](EnergyController& e) { e.EnableUnlimitedEnergy(60); }, Type::UnlimitedEnabled},
        {"unlimited off", [](EnergyController& e) { e.DisableUnlimitedEnergy(); }, Type::UnlimitedDisabled},
    };
    for (const Case& c : cases) {
        events.clear();
        c.change(*energy);
        // Exactly one event per change: switching on unlimited energy also fills the account from
        // 4, and that must not add a second one.
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0], c.type) << c.what;
    }
    events.clear();
    energy->IncreaseEnergy(0);
    EXPECT_TRUE(events.empty());
}

TEST_F(Energy, TheInstantRefillAddsOneUnitATenthOfASecondApart) {
    energy->DecreaseEnergy(5);
    events.clear();
    energy->RefillEnergy();
    // The first unit comes inside the call, 2 to 3, and the others follow with time.
    EXPECT_EQ(energy->EnergyCount(), 3);
    app.Advance(0.25);
    // Units due at 0.1 and 0.2 seconds make 5. The check is a range, so the exact frame on which a
    // unit lands does not matter.
    EXPECT_GE(energy->EnergyCount(), 5);
    EXPECT_LT(energy->EnergyCount(), 7);
    app.Advance(1.0);
    EXPECT_EQ(energy->EnergyCount(), 7);
    int added = 0;
    for (Type type : events) added += type == Type::AddedEnergy;
    // Five separate AddedEnergy events, one per unit, so a listener can follow the count up.
    EXPECT_EQ(added, 5);
    // The interval the first unit started finds the account full and adds nothing.
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), 7);
    EXPECT_EQ(IntervalStart(), engine::DateTime());
}

TEST_F(Energy, UnlimitedEnergyOfEitherLengthFillsTheAccountAndEndsOnTime) {
    for (std::int32_t length : {43200, 259200}) {
        energy->IncreaseEnergy(4); // above the ceiling: unlimited sets it back to 7
        energy->EnableUnlimitedEnergy(length);
        EXPECT_TRUE(energy->IsEnergyUnlimited()) << length;
        EXPECT_EQ(energy->EnergyCount(), 7) << length;
        energy->DecreaseEnergy(3);
        EXPECT_EQ(energy->EnergyCount(), 7) << length;
        Pass(length - 10);
        EXPECT_TRUE(energy->IsEnergyUnlimited()) << length;
        EXPECT_NEAR(energy->UnlimitedEnergyTimer(), 10, 1) << length;
        events.clear();
        Pass(11);
        EXPECT_FALSE(energy->IsEnergyUnlimited()) << length;
        EXPECT_EQ(energy->UnlimitedEnergyTimer(), -1) << length;
        EXPECT_FALSE(P::HasDateTime(P::UnlimitedEnergyStartTime.key)) << length;
        EXPECT_FALSE(app.Prefs().HasKey(P::UnlimitedEnergySeconds.key)) << length;
        ASSERT_FALSE(events.empty()) << length;
        EXPECT_EQ(events.front(), Type::UnlimitedDisabled) << length;
    }
}

TEST_F(Energy, ASecondPurchaseLengthensTheRunningPeriodWithoutAnEvent) {
    energy->EnableUnlimitedEnergy(43200);
    Pass(3600);
    events.clear();
    // The new length is added to the stored one and the original start is kept: 43200 + 259200 =
    // 302400 in all, less the 3600 already used, leaves 298800.
    energy->EnableUnlimitedEnergy(259200);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app.Prefs().GetInt(P::UnlimitedEnergySeconds.key), 43200 + 259200);
    EXPECT_NEAR(energy->UnlimitedEnergyTimer(), 43200 + 259200 - 3600, 1);
    // 46800 seconds have now passed, beyond the end of the first purchase alone. The next 255600
    // bring the sum to exactly 302400, where the period is over.
    Pass(43200);
    EXPECT_TRUE(energy->IsEnergyUnlimited());
    Pass(259200 - 3600);
    EXPECT_FALSE(energy->IsEnergyUnlimited());
}

TEST_F(Energy, UnlimitedEnergyRunsOnAcrossARestartAndEndsWhileClosed) {
    energy->EnableUnlimitedEnergy(43200);
    RestartAfter(3600);
    EXPECT_TRUE(energy->IsEnergyUnlimited());
    EXPECT_NEAR(energy->UnlimitedEnergyTimer(), 43200 - 3600, 1);
    energy->DecreaseEnergy(2);
    EXPECT_EQ(energy->EnergyCount(), 7);

    // 3600 + 43200 = 46800 seconds since the start, more than the 43200 bought, so the new
    // controller must end the period during its own start.
    RestartAfter(43200);
    EXPECT_FALSE(energy->IsEnergyUnlimited());
    EXPECT_EQ(energy->EnergyCount(), 7);
    EXPECT_FALSE(P::HasDateTime(P::UnlimitedEnergyStartTime.key));
}

TEST_F(Energy, AClockSetBackNeverLengthensTheUnlimitedPeriod) {
    energy->EnableUnlimitedEnergy(43200);
    Pass(7200);
    LocalClock::Advance(-86400);
    app.Focus(true);
    app.Frame(15);
    EXPECT_TRUE(energy->IsEnergyUnlimited());
    // 36000 seconds remain, as before the clock moved. Measuring from the untouched start would
    // give 36000 + 86400 = 122400, a day for free.
    EXPECT_NEAR(energy->UnlimitedEnergyTimer(), 43200 - 7200, 1);
    Pass(43200 - 7200 + 1);
    EXPECT_FALSE(energy->IsEnergyUnlimited());
}

// The account is empty, 7 - 7 = 0, and 1200 of 1800 seconds are waited. The first unit needs 600
// and the other six a whole interval each, 11400 in all. Unlimited energy counts as full.
TEST_F(Energy, TheFullAccountIsDueAfterTheNextUnitAndOneIntervalPerFurtherUnit) {
    energy->DecreaseEnergy(7);
    Pass(1200);
    EXPECT_EQ(energy->SecondsToNextUnit(), 600);
    EXPECT_EQ(energy->SecondsUntilFull(), 600 + 6 * 1800);
    energy->EnableUnlimitedEnergy(60);
    EXPECT_EQ(energy->SecondsUntilFull(), 0);
}

TEST_F(Energy, ExtremeAmountsAndDamagedStoredValuesStayInRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    energy->IncreaseEnergy(kMax);
    EXPECT_EQ(energy->EnergyCount(), kMax);
    energy->DecreaseEnergy(kMax);
    energy->DecreaseEnergy(kMax);
    energy->DecreaseEnergy(kMax);
    EXPECT_EQ(energy->EnergyCount(), kMin);
    EXPECT_GT(energy->SecondsUntilFull(), 0); // far, but no overflow into the past

    energy->EnableUnlimitedEnergy(kMax);
    energy->EnableUnlimitedEnergy(kMax);
    EXPECT_EQ(app.Prefs().GetInt(P::UnlimitedEnergySeconds.key), kMax);
    EXPECT_GT(energy->UnlimitedEnergyTimer(), 0);
    energy->DisableUnlimitedEnergy();

    // A hand-edited store: a negative count, a negative period, a start in the far future.
    auto& store = app.Prefs();
    store.SetInt(P::EnergyAvailable.key, -40);
    P::SetDateTime(P::EnergyStartTime.key, engine::DateTime(9999, 12, 31));
    P::SetDateTime(P::UnlimitedEnergyStartTime.key, app.LocalTime());
    store.SetInt(P::UnlimitedEnergySeconds.key, -100);
    RestartAfter(10);
    EXPECT_FALSE(energy->IsEnergyUnlimited());
    EXPECT_EQ(energy->EnergyCount(), -40);
    // The far start is what a clock set back looks like: nothing is earned until the clock
    // is past it, and the wait is told without overflowing.
    const std::int64_t start = P::GetDateTime(P::EnergyStartTime.key).Ticks();
    EXPECT_EQ(start, engine::DateTime(9999, 12, 31).Ticks());
    EXPECT_GT(energy->SecondsToNextUnit(), std::int64_t{7973} * 365 * 86400);
    EXPECT_EQ(energy->NextEnergyTimer(), std::numeric_limits<std::int32_t>::max());
    Pass(1800);
    EXPECT_EQ(energy->EnergyCount(), -40);
}

} // namespace
