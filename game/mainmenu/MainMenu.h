// MainMenu: the first view: play, settings, the maker's page, the title's idle animations and the start-up chain.
#pragma once

#include <vector>

#include "game/base/ShellLinks.h"
#include "game/base/Singleton.h"
#include "game/progress/ProgressLinks.h"
#include "game/views/IView.h"

namespace engine {
class Image;
class Node;
class Scene;
class Services;
} // namespace engine
class PolicyPopup;

class MainMenu : public Singleton<MainMenu>, public IView {
public:
    static constexpr float SHINE_TIME = 0.3f;

    engine::Node* background = nullptr;
    engine::Node* playButton = nullptr;
    engine::Node* settingsButton = nullptr;
    engine::Node* socialButton = nullptr;
    engine::Node* title = nullptr;
    engine::Node* testButton = nullptr;
    engine::Node* frog = nullptr; // Pip, breathing while the menu is shown
    engine::Image* titleLight = nullptr;
    engine::Node* titleLightMask = nullptr;
    PolicyPopup* policyPopup = nullptr;
    std::vector<engine::Image*> shineImgs;

    // One column on every shape, worked out from the screen's height: the title at the
    // top, the round buttons in one row of one size at the bottom, Play above them and
    // Pip in the room between the title and Play. Short screens (a tablet) scale the
    // title and Play down; a tall phone gives Pip more room.
    void SetScale();
    // The start-up chain: consent, the hint exchange, the reward calendar, then the ads.
    void ShowPolicyPopup();
    void AfterPolicy();
    void AfterExchange();
    void AfterRewards();
    bool ChainEnded() const { return chainEnded_; }

    void ShowPacks();
    void ShowSettings();
    void OpenFB();
    void ShowTestWindow();

    void Show() override;
    void Hide() override;
    bool isActive() const override;
    // The back key on the main menu quits the game.
    void Back() override;
    void RefreshContent() override {}

protected:
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    // Pip's breathing, the sparkles and the title's sweep: while shown, focused and
    // motion is not reduced.
    void StartIdleAnimations();
    void StopIdleAnimations();
    void AnimShine();
    void TitleHighlightAnimation();

    bool chainStarted_ = false;
    bool chainEnded_ = false;
};

// Opens the main menu for the start-up (the application controller's first view).
class MainMenuFirstView : public IFirstView {
public:
    void ShowMainMenu(bool noFade) override;
};

// The resume offer of an unfinished game: the generic two-button popup, then the level
// with the level menu set to its pack, so leaving the level returns there.
class ResumeLevelPopup : public IResumeLevel {
public:
    void Ask(const LevelListItemInfo& level, std::function<void()> yes, std::function<void()> no) override;
    void StartLevel(LevelListItemInfo& level) override;
};

// Puts the main menu's hand-overs (first view, resume offer, privacy consent) in place unless
// a test set its own (before the stand-ins).
void RegisterMainMenuLinks(engine::Services& services);

// The view, its chain's popups, the tutorial popup and the developer test view.
MainMenu& BuildMainMenu(engine::Scene& scene);
