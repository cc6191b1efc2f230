// GameView: the end of a play: finishing, the next level, pausing, losing, extra time and restarting.
#include "game/play/GameView.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "game/base/SoundLink.h"
#include "game/config/ServerConfig.h"
#include "game/play/GameViewParts.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/views/UiSound.h"

namespace {

using gameview::Link;

// Whole seconds toward zero, for a time that may have been read from anywhere.
int WholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN lands here too: NaN > 0 is false, so it gives 0
    // like any zero or negative time.
    if (!(seconds > 0)) return 0;
    // Converting a float beyond int's range is undefined in C++, so larger times, infinity
    // included, stop here; 12.9 passes both checks and becomes 12.
    if (seconds >= 2147483520.f) return 2147483520; // the largest float below 2^31
    return static_cast<int>(seconds);
}

// Silent when there is no current scene or no sound link is registered in it.
void PlaySound(SoundType sound) {
    engine::Scene* scene = engine::Scene::Current();
    if (ISoundLink* link = scene ? scene->Services().Find<ISoundLink>() : nullptr) link->PlaySound(sound, false);
}

} // namespace

// --- the end of a play

void GameView::FinishGame() {
    // GameInProgress is cleared further down, so a second call for the same play ends here and
    // nothing is saved or shown twice. Below, DisableHint has to precede the hiding of the banner:
    // with the play still in progress, ShowHintChoice(false) can bring the banner back.
    if (!GameInProgress || !currentLevel) return;
    // A hint armed in the moment between the solving move and this has nothing left to
    // put right: it ends with the play, glow and all.
    DisableHint();
    // The finish panel's heading takes the room under the bar.
    if (packBanner) packBanner->SetActive(false);
    const std::string title = currentLevel->title;
    // The counters are read before the completion is saved, and the fails before ResetLevelFails
    // clears them, so analytics receives what this play had reached.
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    const int hintsUsed = progress ? progress->GetHintUses(title) : 0;
    const int continuesUsed = progress ? progress->GetContinueUses(title) : 0;
    const int fails = progress ? progress->GetLevelFails(title) : 0;
    // Sync, analytics, the daily goal and the next pack's unlocking follow only when the store
    // returns true. The sound and the finish panel further down come either way.
    if (progress && progress->SaveLevelCompleted(title)) {
        FirstTimePassed = true;
        Link<IPlaySync>().SendLevelCompleted(title);
        if (AnalyticsController* analytics = AnalyticsController::inst()) {
            analytics->RegisterLevelCompleted(title, fails, hintsUsed, continuesUsed, WholeSeconds(realGameTimer));
        }
        // Refreshed before CheckNextPackToAnimate, which asks whether the next pack is locked.
        progress->RefreshAvailableLevels(currentLevel->pack);
        Link<IPlayDailyGoal>().PassLevel(*currentLevel);
        CheckNextPackToAnimate();
    }
    GameInProgress = false;
    // From here on a video answer still under way is dropped by the check in OnVideoHintClick.
    playEnded_ = true;
    if (progress) progress->ResetLevelFails(title);
    LevelSerialization* catalogue = LevelSerialization::inst();
    const bool firstPack = catalogue && currentLevel->pack && currentLevel->pack == catalogue->FirstPack();
    PlaySound(firstPack ? SoundType::LevelCompleted1 : SoundType::LevelCompleted2);
    Link<IPlayAds>().StopBannerAd();
    Link<ILevelEndPanels>().ShowFinish(*currentLevel);
}

// Only leaves the pack's id with the menus; nothing opens here. StartNextGame later finds the same
// pack not yet animated and leads the player to the packs menu.
void GameView::CheckNextPackToAnimate() {
    if (!IsLastOfPack()) return;
    PackInfo* next = currentLevel->pack->nextPackInfo;
    LevelSerialization* catalogue = LevelSerialization::inst();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!next || !catalogue || !progress) return;
    if (!catalogue->IsPackLocked(next->packId) && !progress->IsPackUnlockAnimated(next->packId)) {
        Link<IPlayMenus>().SetPackIdToOpenAnimate(next->packId);
    }
}

// Within a pack there is a next level to go to. After a pack's last level the answer is no only
// for the catalogue's final pack, recognised by address. A locked next pack still gives true,
// since StartNextGame then shows the packs menu.
bool GameView::CanStartNextGame() {
    if (!currentLevel || !IsLastOfPack()) return currentLevel != nullptr;
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue || catalogue->Packs().empty()) return false;
    return currentLevel->pack != &catalogue->Packs().back();
}

// Does not start a play itself: it opens either the packs menu or the pack of the following level,
// with that level set for the start popup.
void GameView::StartNextGame() {
    if (!currentLevel || !currentLevel->pack) return;
    IPlayMenus& menus = Link<IPlayMenus>();
    PackInfo* next = currentLevel->pack->nextPackInfo;
    LevelSerialization* catalogue = LevelSerialization::inst();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (IsLastOfPack()) {
        if (!next) {
            menus.ShowPacksMenu();
            return;
        }
        // Asked before the animation check, so a locked pack ends here, with the purchase popup on
        // top of the menu if it is a paid one.
        if (catalogue && catalogue->IsPackLocked(next->packId)) {
            menus.ShowPacksMenu();
            if (next->IsPaidPack()) menus.ShowPaidPackPopup(*next);
            return;
        }
        if (progress && !progress->IsPackUnlockAnimated(next->packId)) {
            menus.ShowPacksMenu();
            return;
        }
    }
    // Without a catalogue or a following level, the player goes back to the pack just played.
    LevelListItemInfo* following = catalogue ? catalogue->FindNextLevelTo(*currentLevel, false) : nullptr;
    if (!following) {
        OpenPackOf(currentLevel);
        return;
    }
    if (FirstTimePassed) menus.SetLevelInfoAnimation(following);
    menus.SetLevelInfoStartPopup(following);
    OpenPackOf(following);
}

void GameView::OpenPackOf(LevelListItemInfo* level) {
    if (level && level->pack) Link<IPlayMenus>().OpenPack(*level->pack);
}

// Puts the armed hint away, saves the play if there is something to keep, and stops the idle
// sweep's countdown.
void GameView::GamePause(bool sound) {
    if (sound) PlayUiSound(SoundType::ButtonClick);
    Link<IPlayAds>().HideBannerAd();
    Link<ILevelEndPanels>().ShowPause();
    DisableHint();
    // An untimed board without a first move is not saved; a timed one is, moves or not.
    if (userMakedFirstTurn || IsTimed()) {
        PlayerProgressManager::inst()->SaveCurrentUncompletedGame();
    }
    Link<IPlaySync>().SendHints();
    // Has to come after DisableHint, which sets the timer running again when a hint was armed.
    PauseHighlightTimer(true);
}

// One step back from whatever is on top: an open pause closes and the idle timer resumes, an open
// finish panel leads to the pack, and a bare board is paused.
void GameView::Back() {
    ILevelEndPanels& panels = Link<ILevelEndPanels>();
    if (panels.IsPauseOpen()) {
        panels.HidePause();
        PauseHighlightTimer(false);
    } else if (panels.IsFinishOpen()) {
        panels.FinishToPack();
    } else {
        GamePause(false);
    }
}

void GameView::LoseLevel() {
    if (!currentLevel) return;
    // Cleared before DropToLevels, whose DisableHint would otherwise bring the pack's banner back
    // while putting an armed hint away.
    GameInProgress = false;
    playEnded_ = true;
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        progress->RemoveUncompletedGame(currentLevel->fileName, currentLevel->title);
        // This count is what FinishGame reports, and clears, once the level is completed.
        progress->RegisterLevelFail(currentLevel->title);
    }
    Link<IPlayMenus>().SetLevelInfoStartPopup(currentLevel);
    DropToLevels();
}

void GameView::DropToLevels() {
    Link<IPlayAds>().HideBannerAd();
    DisableHint();
    // Set here as well, so that leaving without LoseLevel also makes a late video answer void.
    playEnded_ = true;
    OpenPackOf(currentLevel);
}

void GameView::AddLevelTime() {
    const ServerConfig* config = ServerConfig::inst();
    const float extra = static_cast<float>(config ? config->Config().Common.ContinueTime
                                                  : server_config::CommonSettingsDO{}.ContinueTime);
    // A countdown that ran below zero counts as zero, so the whole extra time is granted: with 60
    // extra seconds, -0.4 becomes 60 and 12 becomes 72, up to the configured maximum.
    gameCountdown = std::min(std::max(gameCountdown, 0.f) + extra, static_cast<float>(ServerConfig::MaxLevelSeconds));
}

void GameView::ResetLevel() {
    if (!currentLevel) return;
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        // The stored play is removed before StartGame runs for the same level, so the restart does
        // not have the old moves left in the store.
        progress->RemoveUncompletedGame(currentLevel->fileName, currentLevel->title);
    }
    userMakedFirstTurn = false;
    StartGame(*currentLevel);
}
