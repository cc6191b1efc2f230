// PlaySettingToggle: a switch bound to an on/off setting of play (tap-to-swap, the undo button, reduced motion) in the preference store.
#pragma once

#include <string_view>

#include "engine/base/Event.h"
#include "game/settings/ToggleButton.h"

// Each setting is stored under a key of its own, off by default; whoever uses one reads
// it where it acts (the board at every tap, level play when it shows), so nothing else
// needs telling of a change.
class PlaySettingToggle : public ToggleButton {
public:
    std::string_view key; // set by the builder, before the switch starts

    bool GetState() override;
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;

    static bool IsOn(std::string_view key);
    static void Set(std::string_view key, bool on);

private:
    engine::Event<> changed_;
};
