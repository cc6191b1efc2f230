// TapToSwapButton: the switch bound to tap-to-swap, the setting that lets taps carry tiles instead of drags.
#pragma once

#include "engine/base/Event.h"
#include "game/settings/ToggleButton.h"

class TapToSwapButton : public ToggleButton {
public:
    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;

    // Stored under its own key; the board reads it at every tap, so nothing else needs
    // telling. Off by default.
    static bool IsOn();
    static void Set(bool on);

private:
    engine::Event<> changed_;
};
