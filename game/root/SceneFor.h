// SceneFor: the one place that decides what the game's scene holds for a start's options.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "game/root/GameOptions.h"

// Builds a bare level screen with Levels/NAME over the game scene (the board's
// BuildLevelScreen; the board sits above this layer, so the caller hands it in).
using BareLevelBuilder = std::function<void(engine::Scene&, const std::string& name)>;

// The game scene, then what the options ask to show first: a bare level screen
// (--level, through `bareLevel`), a view (--view) and a popup over it (--popup). The
// gallery (--gallery) is not the game and is built by its own layer.
void BuildSceneFor(engine::Scene& scene, const GameOptions& options, const BareLevelBuilder& bareLevel);
