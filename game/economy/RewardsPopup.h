// RewardsPopup: the reward calendar on screen: the five days, the line between them, today's prize, and claiming or starting over.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace engine
class RewardIcon;

class RewardsPopup : public Singleton<RewardsPopup>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* daysText = nullptr;
    engine::Text* prizeAmounText = nullptr;
    engine::Text* buttonText = nullptr;
    engine::Button* button = nullptr;
    engine::Image* prizeImage = nullptr;
    engine::Image* fillImage = nullptr; // the line joining the days, filled from the left
    std::array<RewardIcon*, 5> rewards{};
    std::array<std::string, 5> rewardSprites{};
    engine::CanvasGroup* prizeCanvas = nullptr;

    // Run once after the popup has closed, then cleared.
    std::function<void()> onClose;

    // Opens the calendar, or runs `callback` at once when the configuration switches it off.
    void ShowPopup(std::function<void()> callback);
    void SetRewardState();
    void SetRewardImage();
    void RewardAnimation();
    // The start-over button (after a missed day).
    void ResetRewards();
    // The claim button: today's gift, once.
    void GetReward();
    void AnimatePrizeImage();
    void AnimateShake();
    // The close button: the click sound, then Back().
    void Close();

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    // Closes without taking the gift: it stays due.
    void Back() override;

    bool IsOpen() const { return open_; }

private:
    void Block(bool on);

    bool open_ = false;
    bool acted_ = false; // the action button acts once per state it offers
};

// The calendar's nodes under `parent` (the scene root), hidden below the screen and
// inactive until opened; days are "Day 1" … "Day 5", the action button "button", the
// close button "backButton".
RewardsPopup& BuildRewardsPopup(engine::Node& parent);
