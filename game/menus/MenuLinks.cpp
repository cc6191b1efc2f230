// MenuLinks: the menus reach the daily goal; the stand-ins log what level play and energy will do.
#include "game/menus/MenuLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "game/economy/DailyGoal.h"
#include "game/progress/LevelListItemInfo.h"

// Gives the menus something to call for level play, energy, the daily goal and sync. A service the
// scene already has is kept, and only the gaps are filled. Starting a level, charging energy and
// opening the shop just write to the log, while the daily goal calls are passed on to DailyGoal.
void RegisterMenuStandIns(engine::Services& services) {
    services.SetIfAbsent<ILevelStart>([] { return std::make_shared<LevelStartStandIn>(); });
    services.SetIfAbsent<IMenuEnergy>([] { return std::make_shared<MenuEnergyStandIn>(); });
    services.SetIfAbsent<IMenuDailyGoal>([] { return std::make_shared<MenuDailyGoal>(); });
    services.SetIfAbsent<IMenuSync>([] { return std::make_shared<MenuSyncStandIn>(); });
}

void LevelStartStandIn::StartGame(LevelListItemInfo& level) {
    engine::Log::Info("Level " + level.title + " requested; this scene has no level screen");
}

void MenuEnergyStandIn::DecreaseEnergy(int amount) { engine::Log::Info("Energy charged: " + std::to_string(amount)); }

void MenuEnergyStandIn::OpenEnergyStore(LevelListItemInfo* fromLevel) {
    engine::Log::Info(std::string("Energy shop requested") + (fromLevel ? " from level " + fromLevel->title : ""));
}

// Without a daily goal object a pack simply counts 0 crowns.
int MenuDailyGoal::GetCrownsForPack(const std::string& packId) {
    DailyGoal* goal = DailyGoal::inst();
    return goal ? goal->GetCrownsForPack(packId) : 0;
}

void MenuDailyGoal::ResetDailyGoal() { DailyGoal::inst()->ResetDailyGoal(); }
