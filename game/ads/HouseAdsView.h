// HouseAdsView: what the house-ads network draws: the banner strip and the full-screen and rewarded cards.
#pragma once

#include "engine/core/Component.h"
#include "game/views/IBackTaker.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine
class HouseAdNetwork;

// Lives on a node of the scene's root and is brought to the front whenever it shows
// something, so an ad covers the views and popups as a network's own window would. It
// draws and counts down; what an ad means (loaded, shown, closed, the reward) is the
// network's, which the view tells of each press.
class HouseAdsView : public engine::Component, public IBackTaker {
public:
    enum class Card { None, Interstitial, Rewarded };

    HouseAdNetwork* network = nullptr;
    bool tabletBanners = false;

    engine::Node* banner = nullptr;
    engine::Node* interstitial = nullptr; // the full-screen card with its tint
    engine::Node* rewarded = nullptr;
    engine::Image* interstitialTint = nullptr;
    engine::Image* rewardedTint = nullptr;
    engine::Node* interstitialCard = nullptr;
    engine::Node* rewardedCard = nullptr;
    engine::Text* countdownText = nullptr;
    engine::Node* rewardedCloseButton = nullptr;

    void ShowBanner(bool show);
    void OpenCard(Card card, float rewardSeconds = 0);
    bool CardOpen() const { return open_ != Card::None; }
    Card OpenCardKind() const { return open_; }
    float RewardSecondsLeft() const { return rewardLeft_; }
    // The close button of the open card.
    void CloseCard();
    void ClickCard();
    // The back key, while a card is open: what its close button does.
    bool TakeBack() override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LayOutBanner();
    void ShowCountdown();

    Card open_ = Card::None;
    float rewardLeft_ = 0;
    bool rewardPaid_ = false;
};

// The view's nodes under `root` (the scene's root): "HouseAds" with "HouseBanner",
// "HouseInterstitial" and "HouseRewarded", all hidden.
HouseAdsView& BuildHouseAdsView(engine::Node& root);
