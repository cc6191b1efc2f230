// EnergyStorePopup: the energy shop: refill the account at once or buy one of two unlimited periods with coins.
#pragma once

#include <memory>

#include <cstdint>
#include <string>

#include "engine/routine/Routine.h"
#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine
class CoinBalance;
class EnergyController;
class TextEqualer;
class LevelListItemInfo;

class EnergyStorePopup : public Singleton<EnergyStorePopup>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* titleText = nullptr; // "energy_text", shown while there is nothing to refill
    engine::Node* restorePack = nullptr;
    engine::Text* restorePriceText = nullptr;
    engine::Text* unlim1PriceText = nullptr;
    engine::Text* unlim2PriceText = nullptr;
    engine::Text* restoreTitleText = nullptr;
    engine::Text* unlim1TitleText = nullptr;
    engine::Text* unlim2TitleText = nullptr;
    TextEqualer* offerTitles = nullptr; // the three names above, one size
    engine::Image* energyFillImage = nullptr;
    engine::Text* energyAmount = nullptr;
    engine::Text* energyTimer = nullptr;
    CoinBalance* coinBalance = nullptr; // the coins the offers are paid with

    // The level whose start popup sent the player here (reopened on closing), or none.
    LevelListItemInfo* FromLevel = nullptr;
    std::string LevelTitle() const;

    void ShowPopup();
    // The three offers: the refill, the first and the second unlimited period.
    void BuyPack1() { BuyPack(0); }
    void BuyPack2() { BuyPack(1); }
    void BuyPack3() { BuyPack(2); }
    void BuyPack(int pack);
    // The coins of the missing units at the price of one; 0 or less when there is nothing to refill.
    std::int64_t CalculateRestorePrice() const;
    // The close button: the click sound, then Back().
    void Close();

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;

    bool IsOpen() const { return open_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Redraw();
    engine::Routine RefreshTimer();

    bool open_ = false;
    int listener_ = 0;
    EnergyController* account_ = nullptr;
    std::weak_ptr<void> accountLife_;
    bool timerRunning_ = false;
};

// The shop's nodes under `parent` (the scene root), hidden below the screen and
// inactive until opened; the offers' buttons are "restoreButton", "unlim1Button" and
// "unlim2Button", the close button "backButton".
EnergyStorePopup& BuildEnergyStorePopup(engine::Node& parent);
