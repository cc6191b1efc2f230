// ProgressLinks: the progress store's stand-ins log what the later screens and services will do.
#include "game/progress/ProgressLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "game/progress/LevelListItemInfo.h"

// Fills the progress store's service slots with placeholders, each keyed by its interface type
// rather than its concrete class, so lookups must name the interface.
void RegisterProgressStandIns(engine::Services& services) {
    services.SetIfAbsent<ILevelInPlay>([] { return std::make_shared<NoLevelInPlay>(); });
    services.SetIfAbsent<IResumeLevel>([] { return std::make_shared<ResumeLevelStandIn>(); });
    services.SetIfAbsent<IProgressReport>([] { return std::make_shared<ProgressReportStandIn>(); });
    services.SetIfAbsent<IUncompletedGameSync>([] { return std::make_shared<UncompletedGameSyncStandIn>(); });
}

// Answers synchronously as a refusal: `no` runs before this call returns and `yes` is dropped, so
// a caller must have its own state settled before asking.
void ResumeLevelStandIn::Ask(const LevelListItemInfo& level, std::function<void()> /*yes*/, std::function<void()> no) {
    engine::Log::Info("Saved game of level " + level.title + " offered; this scene has no level screen");
    // Calling an empty std::function throws std::bad_function_call, so the test lets a caller pass
    // no refusal callback.
    if (no) no();
}

// Leaves `level` unchanged and starts nothing; the caller simply gets control back.
void ResumeLevelStandIn::StartLevel(LevelListItemInfo& level) {
    engine::Log::Info("Level " + level.title + " requested; this scene has no level screen");
}

// Only logs, with no effect on the coin balance: 50 and "pack" give "coins spent 50 on pack".
void ProgressReportStandIn::RegisterCoinsSpent(int coins, const std::string& item) {
    engine::Log::Info(std::string("Analytics event: coins spent ") + std::to_string(coins) + " on " + item);
}
