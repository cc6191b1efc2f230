// ViewNames: the views `--view NAME` can show first, each with the function that shows it once it exists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

struct GameOptions;

// Shows the view first, instead of the start-up view, on a scene the game's scene
// builder has just assembled.
using ViewBuilder = void (*)(engine::Scene& scene, const GameOptions& options);

struct ViewName {
    std::string_view name;
    ViewBuilder show = nullptr; // null: not in this build yet
};

// main, packs, levels, settings, game, test: the screens fill their entries in as they land.
std::span<const ViewName> ViewNames();
// Null for a name that is none of them.
const ViewName* FindViewName(std::string_view name);
// "main, packs, levels, settings, game, test"
std::string ViewNameList();
