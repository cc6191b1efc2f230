// PlayLinks: what level play asks of the ads, the daily goal, the sync, the level end panels, the menus and the tutorials, with stand-ins.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Services;
}
class LevelListItemInfo;
class PackInfo;

// Hand-overs of the scene, looked up as `scene.Services().Find<IPlayAds>()`; the parts
// that build them replace the stand-ins with `Set`.

// The ad placement (AdsController).
class IPlayAds {
public:
    virtual ~IPlayAds() = default;
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    virtual void StopBannerAd() = 0;
    // Prepares the interstitial that may follow this level.
    virtual void CacheFSAd(const std::string& levelTitle) = 0;
    // A rewarded video; answers once, later, on the main thread: whether one was loaded
    // and whether it was watched to the end.
    virtual void ShowVideoAd(std::function<void(bool loaded, bool success)> answer) = 0;
};

// The daily goal (DailyGoal): a level completed for the first time counts toward it,
// and the goal keeps its crowns.
class IPlayDailyGoal {
public:
    virtual ~IPlayDailyGoal() = default;
    virtual void PassLevel(LevelListItemInfo& level) = 0;
};

// The progress synchronisation (SyncController).
class IPlaySync {
public:
    virtual ~IPlaySync() = default;
    virtual void SendLevelCompleted(const std::string& levelTitle) = 0;
    // The hint state, sent when a level is paused.
    virtual void SendHints() = 0;
};

// The level end panels: FinishPanel, LevelTimePopup, GamePausePanel.
class ILevelEndPanels {
public:
    virtual ~ILevelEndPanels() = default;
    virtual void ShowFinish(LevelListItemInfo& level) = 0;
    virtual void CloseFinish() = 0;
    virtual bool IsFinishOpen() const = 0;
    // The finish panel's way back to the level menu of the pack.
    virtual void FinishToPack() = 0;
    virtual void ShowPause() = 0;
    virtual void HidePause() = 0;
    virtual bool IsPauseOpen() const = 0;
    virtual void ShowTimeOut() = 0;
    virtual bool IsTimeOutOpen() const = 0;
};

// The pack and level menus and the coin-priced pack popup.
class IPlayMenus {
public:
    virtual ~IPlayMenus() = default;
    // The level menu of `pack` (LevelsMenuView::OpenPack).
    virtual void OpenPack(PackInfo& pack) = 0;
    virtual void ShowPacksMenu() = 0;
    virtual void ShowPaidPackPopup(PackInfo& pack) = 0;
    // The level whose start popup the level menu opens (LevelInfoStartPopup).
    virtual void SetLevelInfoStartPopup(LevelListItemInfo* level) = 0;
    // The level the level menu animates as newly opened (LevelInfoAnimation).
    virtual void SetLevelInfoAnimation(LevelListItemInfo* level) = 0;
    // The pack whose opening the pack menu shows next (PackIdToOpenAnimate).
    virtual void SetPackIdToOpenAnimate(const std::string& packId) = 0;
};

// The tutorial popup (TutorialPopup).
class IPlayTutorials {
public:
    virtual ~IPlayTutorials() = default;
    // Shows the level's tutorial, if it has one.
    virtual void CheckAndShow(const std::string& levelTitle) = 0;
    virtual bool IsActive() const = 0;
};

// Sets a stand-in for every hand-over above that nothing has set yet.
void RegisterPlayStandIns(engine::Services& services);

// --- stand-ins until those parts exist: they log what they were asked

// No ad network: every video answers at once "not loaded", so the hint is free.
class PlayAdsStandIn : public IPlayAds {
public:
    void ShowBannerAd() override {}
    void HideBannerAd() override {}
    void StopBannerAd() override {}
    void CacheFSAd(const std::string&) override {}
    void ShowVideoAd(std::function<void(bool loaded, bool success)> answer) override;
};

class PlayDailyGoalStandIn : public IPlayDailyGoal {
public:
    void PassLevel(LevelListItemInfo& level) override;
};

class PlaySyncStandIn : public IPlaySync {
public:
    void SendLevelCompleted(const std::string&) override {}
    void SendHints() override {}
};

// Panels that only remember whether they are open; the finish panel logs the level.
class LevelEndPanelsStandIn : public ILevelEndPanels {
public:
    bool finishOpen = false;
    bool pauseOpen = false;
    bool timeOutOpen = false;
    void ShowFinish(LevelListItemInfo& level) override;
    void CloseFinish() override { finishOpen = false; }
    bool IsFinishOpen() const override { return finishOpen; }
    void FinishToPack() override { finishOpen = false; }
    void ShowPause() override { pauseOpen = true; }
    void HidePause() override { pauseOpen = false; }
    bool IsPauseOpen() const override { return pauseOpen; }
    void ShowTimeOut() override;
    bool IsTimeOutOpen() const override { return timeOutOpen; }
};

class PlayMenusStandIn : public IPlayMenus {
public:
    void OpenPack(PackInfo& pack) override;
    void ShowPacksMenu() override;
    void ShowPaidPackPopup(PackInfo& pack) override;
    void SetLevelInfoStartPopup(LevelListItemInfo*) override {}
    void SetLevelInfoAnimation(LevelListItemInfo*) override {}
    void SetPackIdToOpenAnimate(const std::string&) override {}
};

class PlayTutorialsStandIn : public IPlayTutorials {
public:
    void CheckAndShow(const std::string&) override {}
    bool IsActive() const override { return false; }
};
