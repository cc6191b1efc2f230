// DailyGoal: the window check, the counting of a new level and the crowns, over the preference store.
#include "game/economy/DailyGoal.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"

namespace {

using P = PlayerPrefsUtils;

engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

// Returns a copy, so a caller that keeps it works with one set of rules throughout. Without a
// ServerConfig the struct's own default values apply.
ServerConfig::DailyGoalDo GoalRules() {
    if (ServerConfig* config = ServerConfig::inst()) return config->Config().DailyGoal;
    return {};
}

} // namespace

void DailyGoal::Awake() { CheckState(); }

// The end of the window still belongs to it: with a Duration of 3600, a goal 3600 seconds old goes
// on and one slightly older is reset. With no stored start there is no goal to continue, so that
// resets too. Inside the window the fields are read again from the store, which discards changes
// that were not saved.
void DailyGoal::CheckState() {
    if (P::HasDateTime(P::DGStart.key)) {
        const double since = engine::LocalClock::Now().TotalSecondsSince(P::GetDateTime(P::DGStart.key));
        // A start later than now (the clock was set back) is inside the window.
        if (since <= GoalRules().Duration) {
            SetInternalValues();
            return;
        }
    }
    ResetDailyGoal();
}

// Writes the starting values and reads them back, so the fields and the store agree. The start
// date stays as it is; PassLevel replaces it when the next goal begins.
void DailyGoal::ResetDailyGoal() {
    Store().SetInt(P::DGPassedLevs.key, 0);
    Store().SetInt(P::DGGapLevs.key, -1);
    SetInternalValues();
}

void DailyGoal::SetInternalValues() {
    const std::int32_t passed = Store().GetInt(P::DGPassedLevs.key, 0);
    const std::int32_t gap = Store().GetInt(P::DGGapLevs.key, -1);
    // A hand-edited or damaged store must not leave a goal that can never end.
    PassedLevels = std::max(passed, 0);
    // Stored values of -4 and -7 become 0 and -1 with a warning. Only the fields are corrected
    // here; the store keeps the old values until Save or a reset writes them.
    GapLevels = std::max(gap, -1);
    if (passed != PassedLevels || gap != GapLevels) {
        engine::Log::Warning("[DailyGoal] Stored counters out of range (" + std::to_string(passed) + ", " +
                             std::to_string(gap) + "); read as " + std::to_string(PassedLevels) + ", " +
                             std::to_string(GapLevels));
    }
}

// Puts the counters into the preference store without calling the store's own Save, which
// PassLevel does after a crown.
void DailyGoal::Save() {
    Store().SetInt(P::DGPassedLevs.key, PassedLevels);
    Store().SetInt(P::DGGapLevs.key, GapLevels);
}

// With LevelsToPass 3 and GapBetween 2, the first two levels count 1 and 2, the third earns the
// crown and sets the gap to 0, and the fourth and fifth raise it to 1 and 2. The fifth then resets
// the goal, so the level after it can start a new one.
void DailyGoal::PassLevel(const LevelListItemInfo& level) {
    // Cleared before the early returns, so a level that is not counted never reports the crown of
    // an earlier one.
    lastLevelEarnedCrown_ = false;
    const PackInfo* pack = level.pack;
    if (!pack) {
        engine::Log::Warning("[DailyGoal] Level \"" + level.title + "\" belongs to no pack; not counted");
        return;
    }
    const ServerConfig::DailyGoalDo rules = GoalRules();
    const int crowns = GetCrownsForPack(pack->packId);
    // A finished pack never counts, and passing one of its levels ends any goal.
    if (crowns >= MaxCrownsForPack) {
        if (PassedLevels > 0) ResetDailyGoal();
        return;
    }
    // A goal only starts where enough new levels are left to reach it.
    if (PassedLevels == 0) {
        const PlayerProgressManager* progress = PlayerProgressManager::inst();
        const int left = progress ? progress->UncompletedLevelCountInPack(pack) : 0;
        // The level just passed is already marked completed and counts as the first, hence the
        // minus one: for a goal of 3, two more must still be open.
        if (left < rules.LevelsToPass - 1) return;
    }
    // Must run before the count goes up: if the window has run out, this level becomes the first
    // of a new goal instead of adding to the old one.
    CheckState();
    bool crowned = false;
    // The window runs from the first counted level, so the date is written only while both
    // counters hold their starting values.
    if (PassedLevels == 0 && GapLevels < 0) P::SetDateTime(P::DGStart.key, engine::LocalClock::Now());
    ++PassedLevels;
    if (PassedLevels >= rules.LevelsToPass) {
        // Equality gives the crown once; the gap levels after it raise PassedLevels further and
        // must not earn another.
        if (PassedLevels == rules.LevelsToPass) {
            IncreaseCrownsForPack(pack->packId);
            crowned = true;
        }
        ++GapLevels;
    }
    // The first test keeps a goal without its crown from ending when GapBetween is negative, as -1
    // >= -1 would hold. With a gap of 0 the crown level itself resets the goal.
    if (GapLevels >= 0 && GapLevels >= rules.GapBetween) {
        ResetDailyGoal();
    } else {
        Save();
    }
    // A crown (and a third crown's coins) reaches storage with the counters that earned it.
    if (crowned) Store().Save();
    lastLevelEarnedCrown_ = crowned;
}

// A stored number outside the range is read as the nearest valid one, so 7 counts as 3 and the
// pack as finished.
int DailyGoal::GetCrownsForPack(std::string_view packId) const {
    const std::int32_t stored = Store().GetInt(P::DGCrownsForPack.For(packId), 0);
    return std::clamp<std::int32_t>(stored, 0, MaxCrownsForPack);
}

void DailyGoal::IncreaseCrownsForPack(std::string_view packId) {
    const int crowns = GetCrownsForPack(packId);
    if (crowns >= MaxCrownsForPack) return;
    Store().SetInt(P::DGCrownsForPack.For(packId), crowns + 1);
    if (crowns + 1 < MaxCrownsForPack) return;
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        // Added in 64 bits, because a large balance plus the reward could overflow 32 bits. The
        // clamp then stops at the largest 32-bit number.
        const std::int64_t coins = static_cast<std::int64_t>(progress->Coins()) + GoalRules().ThreeCrownsReward;
        progress->SetCoins(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(coins, 0, std::numeric_limits<std::int32_t>::max())));
    }
    Store().Save();
}

// With a Duration of 3600 and a start 4000 seconds ago this gives -400. After the clock was set
// back it can give more than Duration. The first clamp keeps the subtraction within 64 bits even
// for a far-off start date, and the second makes the result fit the return type.
std::int32_t DailyGoal::GetDailyGoalTime() const {
    const engine::DateTime start = P::GetDateTime(P::DGStart.key);
    std::int64_t since = engine::LocalClock::Now().WholeSecondsSince(start);
    since = std::clamp<std::int64_t>(since, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    const std::int64_t left = static_cast<std::int64_t>(GoalRules().Duration) - since;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
