// GameViewParts: what the files of level play's controller share: the way to its scene hand-overs.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "game/play/PlayLinks.h"

namespace engine {
class Node;
class Text;
} // namespace engine

namespace gameview {

// A tab hanging from the bottom of the top bar (of `barScale`), as wide as its text at its
// full size within the canvas's margins, its middle `centreX` from the canvas's.
void LayOutTab(engine::Node& tab, const engine::Text& text, float centreX, float barScale);

// A hand-over of level play from the current scene; today's stand-ins where none is set.
template <class I>
I& Link() {
    engine::Services& services = engine::Scene::Current()->Services();
    if (I* found = services.Find<I>()) return *found;
    RegisterPlayStandIns(services);
    return *services.Find<I>();
}

} // namespace gameview
