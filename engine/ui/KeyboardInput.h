// KeyboardInput: the scene's key presses, handed to listeners by priority until one takes the key.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Scene;

// A key as the window reports it: SDL's name of the key ("Right", "Return", "Space",
// "Z", "Escape") and the modifiers held with it.
struct KeyPress {
    std::string name;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool Is(const char* key) const { return name == key && !ctrl && !alt; }
    bool operator==(const KeyPress&) const = default;
};

// A component on the scene root, made the first time it is asked for, like the
// EventSystem. The window layer and scripts feed it (Press); whoever plays by keys
// listens with a priority: the highest first, and the first listener that returns true
// has taken the key, so the board under a popup never sees the popup's keys.
//
// It also tells key play from pointer play: a press marks the keys as in use (the focus
// rings show), the next pointer move or press (PointerMoved) ends that.
class KeyboardInput : public Component {
public:
    using Listener = std::function<bool(const KeyPress&)>;

    static KeyboardInput& Get(Scene& scene);

    // Ends when the owner expires. Equal priorities: the one listening first goes first.
    void Listen(std::weak_ptr<void> owner, int priority, Listener listener);
    // True when a listener took the key.
    bool Press(const KeyPress& key);
    void PointerMoved();

    // Since the last key press no pointer moved: the focus rings are shown.
    bool KeysInUse() const { return keysInUse_; }
    // Bumped by every key press and pointer move, so a ring can see a change cheaply.
    int Serial() const { return serial_; }
    // Who showed a focus ring last: one ring at a time is on screen, so the board's hides
    // when a Tab moves the focus to the buttons, and the other way round.
    void SetFocusOwner(const void* owner) { focusOwner_ = owner; }
    const void* FocusOwner() const { return focusOwner_; }

private:
    struct Entry {
        std::weak_ptr<void> owner;
        int priority = 0;
        long order = 0;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    const void* focusOwner_ = nullptr;
    long nextOrder_ = 0;
    int serial_ = 0;
    bool keysInUse_ = false;
};

} // namespace engine
