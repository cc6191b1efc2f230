// NotificationsButton: the switch bound to the local notifications setting.
#pragma once

#include "game/settings/ToggleButton.h"

class NotificationsButton : public ToggleButton {
public:
    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;
};
