// WindowInput: the window's pointer, wheel and back-key events routed to the scene's EventSystem, keys to its KeyboardInput.
#include "engine/app/WindowInput.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardInput.h"

namespace engine {

Window::Input EventSystemInput(Scene& scene) {
    Scene* s = &scene;
    Window::Input input;
    input.pointerDown = [s](Vec2 p) {
        KeyboardInput::Get(*s).PointerMoved();
        EventSystem::Get(*s).PointerDown(p);
    };
    input.pointerMove = [s](Vec2 p) {
        KeyboardInput::Get(*s).PointerMoved();
        EventSystem::Get(*s).PointerMove(p);
    };
    input.pointerUp = [s](Vec2 p) { EventSystem::Get(*s).PointerUp(p); };
    input.scroll = [s](Vec2 p, float steps) { EventSystem::Get(*s).Scroll(p, steps); };
    input.pointerLeave = [s] { EventSystem::Get(*s).PointerLeave(); };
    input.cancelPointer = [s] { EventSystem::Get(*s).CancelPointer(); };
    // Escape is the back key unless key play takes it (a carried tile goes back first).
    input.back = [s] {
        if (!KeyboardInput::Get(*s).Press(KeyPress{"Escape"})) EventSystem::Get(*s).BackPressed();
    };
    input.key = [s](const std::string& name, bool ctrl, bool shift, bool alt) {
        KeyboardInput::Get(*s).Press(KeyPress{name, ctrl, shift, alt});
    };
    return input;
}

} // namespace engine
