// Motion: the reduced-motion switch of the engine, read from the stored setting.
#include "game/base/Motion.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"

namespace motion {

namespace {
// Two frames at 60 a second: a popup or a turn still reads as a change of place.
constexpr float kBlink = 2.0f / 60.0f;
} // namespace

bool Reduced() {
    const engine::Application* app = engine::Application::Current();
    return app && app->ReducedMotion();
}

float Seconds(float seconds) { return Reduced() ? std::min(seconds, kBlink) : seconds; }

void Apply(bool reduced) {
    if (engine::Application* app = engine::Application::Current()) app->SetReducedMotion(reduced);
}

void ApplyStored() {
    if (!engine::PreferenceStore::HasInstance()) return;
    Apply(engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::ReducedMotionKey.key, 0) > 0);
}

} // namespace motion
