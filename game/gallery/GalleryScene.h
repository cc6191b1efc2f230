// GalleryScene: the scene of `tiliora --gallery`, which shows the look of the game in one screen.
#pragma once

#include "engine/core/Scene.h"
#include "game/shell/GameOptions.h"

// The application controller (frame rate, tweens, the tablet question) and the
// gallery view on the scene root's canvas.
void BuildGalleryScene(engine::Scene& scene, const GameOptions& options);
