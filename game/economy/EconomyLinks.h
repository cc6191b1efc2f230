// EconomyLinks: what energy and the reward calendar ask of analytics, the level start popup and the completion bookkeeping, with stand-ins.
#pragma once

#include <string>

#include "engine/base/Event.h"

namespace engine {
class Services;
}
class LevelListItemInfo;

// Hand-overs of the scene, looked up as `scene.Services().Find<IEconomyReport>()`; the
// screens built later replace the stand-ins with `Set`, tests with `SetBorrowed`.

// What analytics hears from the energy shop and the calendar.
class IEconomyReport {
public:
    virtual ~IEconomyReport() = default;
    virtual void RegisterPopupView(const std::string& popup) = 0;
    // `level` is the title of the level whose start popup opened the shop, or empty.
    virtual void RegisterEnergyShopOpened(const std::string& level) = 0;
    virtual void RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) = 0;
    virtual void RegisterCoinsSpent(int coins, const std::string& item) = 0;
    // `day` is the calendar day less one (0 to 4).
    virtual void RegisterDailyReward(int day) = 0;
};

// The level start popup, which the energy shop reopens when the player came from it.
class IStartLevelPopup {
public:
    virtual ~IStartLevelPopup() = default;
    virtual void ShowPopup(LevelListItemInfo& level) = 0;
};

// The completion bookkeeping of the progress store, as the calendar needs it: the
// calendar switches on with the first completion of its level, at the moment that
// completion is recorded, so quitting before any panel shows loses nothing.
class ILevelCompletions {
public:
    virtual ~ILevelCompletions() = default;
    virtual bool IsLevelCompleted(const std::string& title) = 0;
    // Raised with the level's title when a level is completed for the first time.
    virtual engine::Event<const std::string&>& FirstCompletion() = 0;
};

// Sets today's implementation of every hand-over above that nothing has set yet.
void RegisterEconomyStandIns(engine::Services& services);

// --- the analytics and progress adapters, and a stand-in for scenes without the start popup

// Hands the reports to AnalyticsController (coins spent go through the progress store's report).
class EconomyReportToAnalytics : public IEconomyReport {
public:
    void RegisterPopupView(const std::string& popup) override;
    void RegisterEnergyShopOpened(const std::string& level) override;
    void RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) override;
    void RegisterCoinsSpent(int coins, const std::string& item) override;
    void RegisterDailyReward(int day) override;
};

// Logs the request, in a scene without the level start popup.
class StartLevelPopupStandIn : public IStartLevelPopup {
public:
    void ShowPopup(LevelListItemInfo& level) override;
};

// The progress store's own bookkeeping (PlayerProgressManager, found at the moment of use).
class ProgressLevelCompletions : public ILevelCompletions {
public:
    bool IsLevelCompleted(const std::string& title) override;
    engine::Event<const std::string&>& FirstCompletion() override;

private:
    engine::Event<const std::string&> none_; // while there is no progress store
};
