// MusicButton: the switch bound to the music setting.
#pragma once

#include "game/settings/ToggleButton.h"

class MusicButton : public ToggleButton {
public:
    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;
};
