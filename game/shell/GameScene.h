// GameScene: assembles the one scene of the game from its components.
#pragma once

#include "engine/core/Scene.h"
#include "game/shell/GameOptions.h"
#include "game/shell/ShellLinks.h"

// The developer switches first, since the build settings read them, then the
// application controller, whose Awake writes the first-run preferences.
void BuildGameScene(engine::Scene& scene, const GameOptions& options, ShellLinks links = {});
