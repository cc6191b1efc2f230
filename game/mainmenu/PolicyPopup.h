// PolicyPopup: the privacy consent of the first start, whose continue button comes after a countdown.
#pragma once

#include "engine/routine/Routine.h"
#include "game/services/AnalyticsLinks.h"
#include "game/views/StandardPopup.h"

namespace engine {
class Text;
}

class PolicyPopup : public StandardPopup<PolicyPopup> {
public:
    engine::Text* headerText = nullptr;
    engine::Text* messageTextUp = nullptr;
    engine::Text* messageTextDown = nullptr;
    engine::Text* readText = nullptr;
    engine::Text* fakeText = nullptr;
    engine::Text* okText = nullptr;
    engine::Node* fakeButton = nullptr;
    engine::Node* okButton = nullptr;
    float delay = 5;
    float updateInterval = 0.2f;

    // The phrases, the fonts and the countdown; once the parts are set.
    void Initialize();
    void Show() override;
    void OpenLink();
    // The continue button: stored as shown, then the chain goes on.
    void Close();
    // The back key cannot close the consent.
    void Back() override {}

private:
    engine::Routine Countdown();
};

PolicyPopup& BuildPolicyPopup(engine::Node& parent);

// The player's answer for the game's scene: given once the popup's Continue stored it (in
// this run or an earlier one), or at once when the build asks for no consent (the chain
// then stores it too). Registered by RegisterMainMenuLinks.
class PolicyConsent : public IPrivacyConsent {
public:
    bool ConsentGiven() override;
};
