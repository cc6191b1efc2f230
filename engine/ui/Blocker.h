// Blocker: an invisible target that swallows the pointer while it is active.
#pragma once

#include <string>

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Node;

// Screens switch one on around their animations so no touch arrives half-way, and
// popups put one behind their panel. Nothing is drawn for it. With fullScreen it
// catches the pointer anywhere (wherever its node sits in the tree, it is hit
// before what was drawn before it); otherwise only inside its node's rectangle.
class Blocker : public Component, public IPointerClickHandler {
public:
    bool fullScreen = true;
    Event<> onClick; // a tap on the blocker (a tap beside a popup)

    // A new active child of `parent`, stretched over it, holding a full-screen blocker.
    static Blocker& Create(Node& parent, std::string name = "Blocker");

    void OnPointerClick(PointerEventData& data) override;
};

} // namespace engine
