// WindowInput: the window's pointer, wheel and back-key events routed to the scene's EventSystem.
#pragma once

#include "engine/render/Window.h"

namespace engine {

class Scene;

// The EventSystem is looked up on every event, so it may be made after the window's
// input is set, and it always is the one of `scene`.
Window::Input EventSystemInput(Scene& scene);

} // namespace engine
