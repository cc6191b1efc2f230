// UiSound: the hand-over to the sound link of the current scene.
#include "game/views/UiSound.h"

#include "engine/core/Scene.h"
#include "game/base/SoundLink.h"

void PlayUiSound(SoundType sound) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    if (auto* link = scene->Services().Find<ISoundLink>()) link->PlaySound(sound, false);
}
