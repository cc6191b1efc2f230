// GamePausePanel: the pause over level play: restart, back to the level list, or go on.
#pragma once

#include <functional>

#include "game/base/Singleton.h"
#include "game/views/IOverlay.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine

// An overlay of the level screen: it never becomes the current popup, and the back
// key reaches it through GameView::Back. Each of its ways out acts once per opening.
class GamePausePanel : public Singleton<GamePausePanel>, public IOverlay {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* headerText = nullptr;

    void ResetLevel();
    void GoToLevelListView();
    void ContinuePlay();
    void Close();

    // --- IOverlay: Show slides the panel in; Hide is the view manager's hook and does nothing.
    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;

    bool IsOpen() const { return open_; }

private:
    // Leaves the view manager's record and slides out; `after` once it has gone.
    bool Leave(std::function<void()> after);

    bool open_ = false;
};

// The panel over the level screen `screen`, inactive until a pause; its buttons are
// "restartButton", "levelsButton" and "continueButton".
GamePausePanel& BuildGamePausePanel(engine::Node& screen);
