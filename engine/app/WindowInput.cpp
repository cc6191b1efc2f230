// WindowInput: the window's pointer, wheel and back-key events routed to the scene's EventSystem.
#include "engine/app/WindowInput.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace engine {

Window::Input EventSystemInput(Scene& scene) {
    Scene* s = &scene;
    Window::Input input;
    input.pointerDown = [s](Vec2 p) { EventSystem::Get(*s).PointerDown(p); };
    input.pointerMove = [s](Vec2 p) { EventSystem::Get(*s).PointerMove(p); };
    input.pointerUp = [s](Vec2 p) { EventSystem::Get(*s).PointerUp(p); };
    input.scroll = [s](Vec2 p, float steps) { EventSystem::Get(*s).Scroll(p, steps); };
    input.pointerLeave = [s] { EventSystem::Get(*s).PointerLeave(); };
    input.cancelPointer = [s] { EventSystem::Get(*s).CancelPointer(); };
    input.back = [s] { EventSystem::Get(*s).BackPressed(); };
    return input;
}

} // namespace engine
