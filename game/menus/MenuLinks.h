// MenuLinks: what the pack and level menus ask of level play, energy, the daily goal and sync, with stand-ins.
#pragma once

#include <string>

namespace engine {
class Services;
}
class LevelListItemInfo;

// Hand-overs of the scene, looked up as `scene.Services().Find<ILevelStart>()`; level
// play, the energy controller, the daily goal and the sync replace the stand-ins.

// GameView::StartGame: plays the level (its unfinished game when it has one), or tells
// the player it cannot. Energy is charged by the caller, and only for a level that can
// start: CanStartGame says so beforehand (the default, for what has no level play, yes).
class ILevelStart {
public:
    virtual ~ILevelStart() = default;
    virtual void StartGame(LevelListItemInfo& level) = 0;
    virtual bool CanStartGame(LevelListItemInfo& /*level*/) { return true; }
};

// The energy the start popup reads and charges, and the energy shop it opens.
class IMenuEnergy {
public:
    virtual ~IMenuEnergy() = default;
    virtual int EnergyCount() = 0;
    virtual bool IsEnergyUnlimited() = 0;
    virtual void DecreaseEnergy(int amount) = 0;
    // The shop, opened from the start popup of `fromLevel` (none from elsewhere).
    virtual void OpenEnergyStore(LevelListItemInfo* fromLevel) = 0;
};

// The crowns a pack shows, and the fresh goal that a pack's opening starts.
class IMenuDailyGoal {
public:
    virtual ~IMenuDailyGoal() = default;
    virtual int GetCrownsForPack(const std::string& packId) = 0;
    virtual void ResetDailyGoal() = 0;
};

// The rating page is opened from the game: the next full download is skipped.
class IMenuSync {
public:
    virtual ~IMenuSync() = default;
    virtual void BlockNextFullUpdate() = 0;
};

// Gives the scene today's stand-in for each hand-over above it has none for yet.
void RegisterMenuStandIns(engine::Services& services);

// --- the daily goal, and stand-ins until level play, energy and sync exist

class LevelStartStandIn : public ILevelStart {
public:
    void StartGame(LevelListItemInfo& level) override;
};

// Energy never runs short; charges and the shop are logged.
class MenuEnergyStandIn : public IMenuEnergy {
public:
    int EnergyCount() override { return 99; }
    bool IsEnergyUnlimited() override { return false; }
    void DecreaseEnergy(int amount) override;
    void OpenEnergyStore(LevelListItemInfo* fromLevel) override;
};

// The daily goal itself.
class MenuDailyGoal : public IMenuDailyGoal {
public:
    int GetCrownsForPack(const std::string& packId) override;
    void ResetDailyGoal() override;
};

class MenuSyncStandIn : public IMenuSync {
public:
    void BlockNextFullUpdate() override {}
};
