// LevelTimePopup: the level's time has run out: buy extra seconds with coins or give the level up.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine

// Opened by level play while its clock stands at zero. Closing it without buying
// loses the level; a buy that the coins do not cover only closes it, and level play
// opens it again as long as the clock stays at zero.
class CoinBalance;

class LevelTimePopup : public Singleton<LevelTimePopup>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* priceText = nullptr;
    engine::Text* timeText = nullptr;
    CoinBalance* coinBalance = nullptr; // the coins the player has, over the buy button
    engine::Text* coinsYouHaveText = nullptr;
    std::string continueTime;
    std::int32_t continuePrice = 0;

    void ShowPopup();
    // The buy button.
    void Continue();
    // The close button: the click sound, then Back.
    void Close();
    void LoseLevel();

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    // Gives the level up once the popup has left the screen.
    void Back() override;

    // From the opening until the popup has left the screen.
    bool IsUp() const;

private:
    void Dismiss(bool lose);
    friend LevelTimePopup& BuildLevelTimePopup(engine::Node& parent);

    bool open_ = false;
};

// The popup's nodes under `parent` (the scene root), hidden below the screen and
// inactive until opened; the buy button is "continueButton", the close "backButton".
LevelTimePopup& BuildLevelTimePopup(engine::Node& parent);
