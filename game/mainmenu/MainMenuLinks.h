// MainMenuLinks: what the main menu's start-up chain asks of the reward calendar, with a stand-in.
#pragma once

#include <functional>

namespace engine {
class Services;
}

// Hand-overs of the scene, looked up as `scene.Services().Find<IStartupRewards>()`.

// The daily reward calendar, as the start-up chain opens it.
class IStartupRewards {
public:
    virtual ~IStartupRewards() = default;
    // Whether the calendar is to be shown today.
    virtual bool ShowRewardsPanel() = 0;
    // Opens it; `onClose` runs once it has closed.
    virtual void ShowPopup(std::function<void()> onClose) = 0;
};

// Gives the scene today's stand-in for the hand-over above when it has none yet.
void RegisterMainMenuStandIns(engine::Services& services);

// --- stand-in for scenes without the calendar (a test scene)

class StartupRewardsStandIn : public IStartupRewards {
public:
    bool ShowRewardsPanel() override { return false; }
    void ShowPopup(std::function<void()> onClose) override;
};
