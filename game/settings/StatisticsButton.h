// StatisticsButton: the switch bound to sharing anonymous statistics, which withdraws the consent when off.
#pragma once

#include "game/settings/ToggleButton.h"

// Off: no install registration and no analytics post, and what waited to be sent is
// dropped; on again: what the consent allows goes once more. The analytics controller
// keeps the setting.
class StatisticsButton : public ToggleButton {
public:
    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;
};
