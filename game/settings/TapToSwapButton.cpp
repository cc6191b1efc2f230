// TapToSwapButton: reads and writes the setting in the preference store.
#include "game/settings/TapToSwapButton.h"

#include "engine/platform/PreferenceStore.h"
#include "game/progress/PlayerPrefsUtils.h"

// The stored integer is the setting: above 0 is on, and a missing key or store reads as off.
// SetState writes before it raises changed_, because the handler reads the setting back through
// GetState to place the knob.
bool TapToSwapButton::IsOn() {
    return engine::PreferenceStore::HasInstance() &&
           engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::TapToSwapKey.key, 0) > 0;
}

// Raises no event, so a direct call stores the setting without moving a switch already on screen.
void TapToSwapButton::Set(bool on) {
    if (engine::PreferenceStore::HasInstance()) {
        engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::TapToSwapKey.key, on ? 1 : 0);
    }
}

bool TapToSwapButton::GetState() { return IsOn(); }

void TapToSwapButton::SetState(bool value) {
    Set(value);
    changed_.Invoke();
}

void TapToSwapButton::SubscribeStateChangedEvent() {
    changed_.Subscribe(Lifetime(), [this] { OnStateChanged(); });
}
