// PlaySettingToggle: reads and writes its setting in the preference store.
#include "game/settings/PlaySettingToggle.h"

#include "engine/platform/PreferenceStore.h"
#include "game/base/Motion.h"
#include "game/base/PlayerPrefsUtils.h"

bool PlaySettingToggle::IsOn(std::string_view key) {
    return !key.empty() && engine::PreferenceStore::HasInstance() &&
           engine::PreferenceStore::Instance().GetInt(key, 0) > 0;
}

void PlaySettingToggle::Set(std::string_view key, bool on) {
    if (!key.empty() && engine::PreferenceStore::HasInstance())
        engine::PreferenceStore::Instance().SetInt(key, on ? 1 : 0);
}

bool PlaySettingToggle::GetState() { return IsOn(key); }

void PlaySettingToggle::SetState(bool value) {
    Set(key, value);
    // Reduced motion acts at once, on the engine's switch; the others are read where they act.
    if (key == PlayerPrefsUtils::ReducedMotionKey.key) motion::Apply(value);
    changed_.Invoke();
}

void PlaySettingToggle::SubscribeStateChangedEvent() {
    changed_.Subscribe(Lifetime(), [this] { OnStateChanged(); });
}
