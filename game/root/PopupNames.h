// PopupNames: the popups `--popup NAME` opens over the first view, each with the function that opens it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

struct GameOptions;

// Opens the popup over the first view, on a scene the game's scene builder has just
// assembled (it opens once every component has started).
using PopupOpener = void (*)(engine::Scene& scene, const GameOptions& options);

struct PopupName {
    std::string_view name;
    PopupOpener open = nullptr;
};

std::span<const PopupName> PopupNames();
// Null for a name that is none of them.
const PopupName* FindPopupName(std::string_view name);
// "energy, rewards, crown, tutorial"
std::string PopupNameList();
