// GameScene: assembles the one scene of the game from its components.
#pragma once

#include "engine/core/Scene.h"
#include "game/root/GameOptions.h"

// The scene's hand-overs first (today's stand-ins for any a test has not set), then the
// developer switches, since the build settings read them, then the application
// controller, whose Awake writes the first-run preferences.
void BuildGameScene(engine::Scene& scene, const GameOptions& options);
