// GameLinks: adapters from the hand-over interfaces onto the controllers, views and popups that implement them.
#include "game/root/GameLinks.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Services.h"
#include "game/ads/AdsController.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/EconomyLinks.h"
#include "game/economy/EnergyController.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/mainmenu/MainMenuLinks.h"
#include "game/mainmenu/TutorialPopup.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PacksMenuView.h"
#include "game/menus/PaidPackPopup.h"
#include "game/menus/StartLevelPopup.h"
#include "game/notifications/NotificationLinks.h"
#include "game/play/GameView.h"
#include "game/play/PlayLinks.h"
#include "game/progress/PackInfo.h"
#include "game/sync/SyncController.h"
#include "game/sync/SyncLinks.h"
#include "game/views/ViewManager.h"

namespace {

// --- the menus and the main menu

class LevelStartFromMenus : public ILevelStart {
public:
    // Unlike CanStartGame below, this has no fallback, so a GameView must exist by the time a menu
    // starts a level.
    void StartGame(LevelListItemInfo& level) override { GameView::inst()->StartGame(level); }
    // Without a level view the answer is no, which a menu can ask at any time. BuildGameScene
    // leaves the level view out when --level is given.
    bool CanStartGame(LevelListItemInfo& level) override {
        GameView* view = GameView::inst();
        return view && view->CanStartGame(level);
    }
};

// The two questions have an answer without a controller: no energy, and not unlimited. Spending
// has none and needs the controller to exist.
class MenuEnergy : public IMenuEnergy {
public:
    int EnergyCount() override {
        EnergyController* energy = EnergyController::inst();
        return energy ? energy->EnergyCount() : 0;
    }
    bool IsEnergyUnlimited() override {
        EnergyController* energy = EnergyController::inst();
        return energy && energy->IsEnergyUnlimited();
    }
    void DecreaseEnergy(int amount) override { EnergyController::inst()->DecreaseEnergy(amount); }
    // FromLevel is written on every opening that finds a popup, also when fromLevel is null, so a
    // level from an earlier opening does not linger. It is set before ShowPopup so the popup
    // already has it while it opens.
    void OpenEnergyStore(LevelListItemInfo* fromLevel) override {
        EnergyStorePopup* shop = EnergyStorePopup::inst();
        if (!shop) return;
        shop->FromLevel = fromLevel;
        shop->ShowPopup();
    }
};

class MenuSync : public IMenuSync {
public:
    // Only raises a flag on the controller; this call itself neither starts nor stops an update.
    void BlockNextFullUpdate() override { SyncController::inst()->BlockNextFullUpdate = true; }
};

class StartupRewards : public IStartupRewards {
public:
    // False when there is no controller, the same answer as when the controller itself reports
    // false.
    bool ShowRewardsPanel() override {
        RewardsController* rewards = RewardsController::inst();
        return rewards && rewards->ShowRewardsPanel();
    }
    // The callback is handed on to the popup if there is one; otherwise it runs here, before this
    // method returns. A caller must therefore be ready for onClose to come during the call.
    void ShowPopup(std::function<void()> onClose) override {
        if (RewardsPopup* popup = RewardsPopup::inst()) {
            popup->ShowPopup(std::move(onClose));
        } else if (onClose) {
            // Nothing will open, so nothing will close either: a start-up that goes on in onClose
            // would wait forever without this call. An empty function is skipped above, since
            // calling one throws.
            onClose();
        }
    }
};

// --- energy for the shop's way back and for the notifications

class StartLevelPopupLink : public IStartLevelPopup {
public:
    // Takes the level by reference while the popup is looked up at the call, so the link can be
    // registered before BuildStartLevelPopup has run.
    void ShowPopup(LevelListItemInfo& level) override { StartLevelPopup::inst()->ShowPopup(level); }
};

// Each question looks the controller up again instead of keeping a pointer, so the answers follow
// the controller that exists at that moment.
class EnergyForNotifications : public IEnergyForNotifications {
public:
    std::int32_t EnergyCount() override { return Energy() ? Energy()->EnergyCount() : 0; }
    // The ceiling is the controller's NominalEnergy, not the current count.
    std::int32_t EnergyCeiling() override { return Energy() ? Energy()->NominalEnergy() : 0; }
    std::int32_t NextEnergyTimer() override { return Energy() ? Energy()->NextEnergyTimer() : 0; }
    // The fallback is 1 where the others give 0, so it can still serve as a divisor when there is
    // no controller.
    std::int32_t OneEnergyTime() override { return Energy() ? Energy()->OneEnergyTime() : 1; }
    bool IsEnergyUnlimited() override { return Energy() && Energy()->IsEnergyUnlimited(); }

private:
    static EnergyController* Energy() { return EnergyController::inst(); }
};

// --- level play

class PlayAds : public IPlayAds {
public:
    void ShowBannerAd() override { AdsController::inst()->ShowBannerAd(); }
    void HideBannerAd() override { AdsController::inst()->HideBannerAd(); }
    void StopBannerAd() override { AdsController::inst()->StopBannerAd(); }
    void CacheFSAd(const std::string& levelTitle) override { AdsController::inst()->CacheFSAd(levelTitle); }
    // The answer gets two flags, loaded and success. With no controller both are false and the
    // answer comes at once, inside this call, so level play is not left waiting for a video.
    // Otherwise the controller takes the callback over and this class keeps nothing of it.
    void ShowVideoAd(std::function<void(bool loaded, bool success)> answer) override {
        AdsController* ads = AdsController::inst();
        if (!ads) {
            if (answer) answer(false, false);
            return;
        }
        ads->ShowVideoAd(std::move(answer));
    }
};

class PlayDailyGoal : public IPlayDailyGoal {
public:
    // Forwards the passed level itself, not a copy, so the daily goal works on the same object as
    // level play.
    void PassLevel(LevelListItemInfo& level) override { DailyGoal::inst()->PassLevel(level); }
};

class PlaySync : public IPlaySync {
public:
    void SendLevelCompleted(const std::string& levelTitle) override {
        SyncController::inst()->SendLevelCompleted(levelTitle);
    }
    void SendHints() override { SyncController::inst()->SendHints(); }
};

// Leaving a level goes through here: some methods open a menu or popup at once, while the Set ones
// only leave a value with a menu and show nothing themselves.
class PlayMenus : public IPlayMenus {
public:
    void OpenPack(PackInfo& pack) override { LevelsMenuView::inst()->OpenPack(pack); }
    void ShowPacksMenu() override { ViewManager::inst()->ShowView(PacksMenuView::inst(), false); }
    void ShowPaidPackPopup(PackInfo& pack) override { PaidPackPopup::inst()->ShowPopup(pack); }
    // Assigned as it comes, so passing null clears the level left by an earlier call. The same
    // holds for SetLevelInfoAnimation.
    void SetLevelInfoStartPopup(LevelListItemInfo* level) override {
        LevelsMenuView::inst()->LevelInfoStartPopup = level;
    }
    void SetLevelInfoAnimation(LevelListItemInfo* level) override {
        LevelsMenuView::inst()->LevelInfoAnimation = level;
    }
    void SetPackIdToOpenAnimate(const std::string& packId) override {
        PacksMenuView::inst()->SetPackIdToOpenAnimate(packId);
    }
};

class PlayTutorials : public IPlayTutorials {
public:
    void CheckAndShow(const std::string& levelTitle) override { TutorialPopup::inst()->CheckAndShow(levelTitle); }
    // A missing popup counts as not active, so level play can ask this in a scene without
    // tutorials.
    bool IsActive() const override {
        TutorialPopup* tutorial = TutorialPopup::inst();
        return tutorial && tutorial->IsOpen();
    }
};

// --- what a merge of the synchronisation changes on screen

class SyncScreens : public ISyncScreens {
public:
    // The two menus are checked separately, so a missing or inactive one does not keep the other
    // from refreshing. One that is not active is left as it is.
    void RefreshContent() override {
        if (PacksMenuView* packs = PacksMenuView::inst(); packs && packs->isActive()) packs->RefreshContent();
        if (LevelsMenuView* levels = LevelsMenuView::inst(); levels && levels->isActive()) levels->RefreshContent();
    }
    // Leaves the level only if it is the very one named: with "1-7" passed, a player in "1-8"
    // plays on. The tests run from view to active to level, so the title is read only once a level
    // is known to be there.
    void DropToLevelsIfPlaying(std::string_view levelTitle) override {
        GameView* view = GameView::inst();
        if (view && view->isActive() && view->currentLevel && view->currentLevel->title == levelTitle) {
            view->DropToLevels();
        }
    }
};

template <class I, class Impl>
void Link(engine::Services& services) {
    services.SetIfAbsent<I>([] { return std::make_shared<Impl>(); });
}

} // namespace

// The adapters hold no state and find their target through inst() on each call. That is why
// BuildGameScene can run this before it creates a single controller or view. A new hand-over needs
// an adapter above and a row here; the order of the rows does not matter, as each sets a different
// interface.
void RegisterGameLinks(engine::Services& services) {
    Link<ILevelStart, LevelStartFromMenus>(services);
    Link<IMenuEnergy, MenuEnergy>(services);
    Link<IMenuSync, MenuSync>(services);
    Link<IStartupRewards, StartupRewards>(services);
    Link<IStartLevelPopup, StartLevelPopupLink>(services);
    Link<IEnergyForNotifications, EnergyForNotifications>(services);
    Link<IPlayAds, PlayAds>(services);
    Link<IPlayDailyGoal, PlayDailyGoal>(services);
    Link<IPlaySync, PlaySync>(services);
    Link<IPlayMenus, PlayMenus>(services);
    Link<IPlayTutorials, PlayTutorials>(services);
    Link<ISyncScreens, SyncScreens>(services);
}
