// GalleryScene: the scene of `tiliora --gallery`, which shows the look of the game in one screen.
#pragma once

#include "engine/core/Scene.h"
#include "game/root/GameOptions.h"

// The application controller (frame rate, tweens, the tablet question), the
// gallery view on the scene root's canvas as the current view, the view manager,
// the generic popup and the screen lock.
void BuildGalleryScene(engine::Scene& scene, const GameOptions& options);
