// LevelRewardPopup: gives a level's one-time coin or energy reward and shows it.
#pragma once

#include <functional>

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace engine
class LevelListItemInfo;

// The reward is the player's from the frame the level is finished in (Give, called
// by the finish panel then), a second before the popup shows it: a game ended in
// that second loses nothing, and marked collected, nothing is paid twice.
class LevelRewardPopup : public Singleton<LevelRewardPopup>, public IPopup {
public:
    static constexpr float PrizeFadeTime = 1.0f;

    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Node* coinsBlock = nullptr;
    engine::Text* coinsText = nullptr;
    engine::CanvasGroup* coinsCanvas = nullptr;
    engine::Node* energyBlock = nullptr;
    engine::Text* energyText = nullptr;
    engine::CanvasGroup* energyCanvas = nullptr;
    engine::CanvasGroup* prizeCanvas = nullptr;

    // Adds the reward of `level` (its coins, or its energy when it gives no coins)
    // and marks it collected.
    static void Give(LevelListItemInfo& level);
    // Opens on the reward of `level`, given before by Give; `callback` runs once
    // after the popup has closed.
    void ShowPopup(LevelListItemInfo& level, std::function<void()> callback);
    // The OK button: the click sound, then Back.
    void Close();

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;

    bool IsOpen() const { return open_; }

private:
    void SetTexts();
    void AfterClose();
    friend LevelRewardPopup& BuildLevelRewardPopup(engine::Node& parent);

    std::function<void()> onClose;
    bool open_ = false;
};

// The popup's nodes under `parent` (the scene root), hidden below the screen and
// inactive until opened; its button is "okButton".
LevelRewardPopup& BuildLevelRewardPopup(engine::Node& parent);
