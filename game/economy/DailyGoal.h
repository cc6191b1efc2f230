// DailyGoal: the daily goal's window, the count of new levels toward it, the gap after a crown, and each pack's crowns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/base/Singleton.h"

class LevelListItemInfo;
class PackInfo;

// The two counters live in the preference store ("DGPassedLevs", "DGGapLevs"); the
// window starts at the stored date "DGStart"; each pack keeps its crowns under
// "DGCrownsForPack" + pack id. The rules come from ServerConfig's DailyGoal at the
// moment they are used.
class DailyGoal : public Singleton<DailyGoal> {
public:
    static constexpr int MaxCrownsForPack = 3;

    // New levels counted in the current goal, the gap levels after its crown included.
    std::int32_t PassedLevels = 0;
    // -1 before the crown; 0 at the crown level, then one more per level passed after it.
    std::int32_t GapLevels = -1;

    // Ends the goal when its window has run out, else loads the stored counters.
    void CheckState();
    void ResetDailyGoal();
    void SetInternalValues();
    void Save();

    // Counts a newly completed level; level play calls it once per first completion,
    // after the level is marked completed and its pack's open levels are refreshed.
    void PassLevel(const LevelListItemInfo& level);

    // Whether the last PassLevel of this run earned a crown. The finish panel may ask
    // this instead of PassedLevels == LevelsToPass, which misses the crown when the
    // configuration's gap is 0 (the goal then ends at the crown level itself).
    bool LastLevelEarnedCrown() const { return lastLevelEarnedCrown_; }

    int GetCrownsForPack(std::string_view packId) const;
    // One more crown, at most three. The third pays ThreeCrownsReward coins at once and
    // the store is written: the popup only shows the prize, so leaving the game while it
    // plays loses nothing.
    void IncreaseCrownsForPack(std::string_view packId);

    // Seconds left in the window: negative once it has run out, and very negative when
    // no goal was ever started.
    std::int32_t GetDailyGoalTime() const;

protected:
    void Awake() override;

private:
    bool lastLevelEarnedCrown_ = false;
};
