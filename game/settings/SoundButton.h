// SoundButton: the switch bound to the sound effects setting.
#pragma once

#include "game/settings/ToggleButton.h"

class SoundButton : public ToggleButton {
public:
    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;

protected:
    bool ForcedClick() const override { return true; }
};
