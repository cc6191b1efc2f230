// PopupNames: the popups `--popup NAME` can open over the first view, each with the function that opens it once it exists.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

struct GameOptions;

// Opens the popup on a scene the game's scene builder has just assembled.
using PopupOpener = void (*)(engine::Scene& scene, const GameOptions& options);

struct PopupName {
    std::string_view name;
    PopupOpener open = nullptr;  // null: not in this build yet
};

// energy, rewards, crown, tutorial: the popups fill their entries in as they land.
std::span<const PopupName> PopupNames();
// Null for a name that is none of them.
const PopupName* FindPopupName(std::string_view name);
// "energy, rewards, crown"
std::string PopupNameList();
