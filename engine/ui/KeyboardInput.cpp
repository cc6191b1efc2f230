// KeyboardInput: a sorted listener list; expired owners drop out on the next press.
#include "engine/ui/KeyboardInput.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

KeyboardInput& KeyboardInput::Get(Scene& scene) {
    if (auto* own = scene.Root().GetComponent<KeyboardInput>()) return *own;
    return scene.Root().AddComponent<KeyboardInput>();
}

void KeyboardInput::Listen(std::weak_ptr<void> owner, int priority, Listener listener) {
    if (owner.expired() || !listener) return;
    Entry entry{std::move(owner), priority, nextOrder_++, std::move(listener)};
    const auto at = std::upper_bound(listeners_.begin(), listeners_.end(), entry, [](const Entry& a, const Entry& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    listeners_.insert(at, std::move(entry));
}

bool KeyboardInput::Press(const KeyPress& key) {
    keysInUse_ = true;
    ++serial_;
    std::erase_if(listeners_, [](const Entry& e) { return e.owner.expired(); });
    // A listener may add or drop listeners (a key that opens a popup): walk a copy.
    const std::vector<Entry> now = listeners_;
    const std::weak_ptr<void> self = Lifetime();
    for (const Entry& entry : now) {
        if (self.expired()) return true;
        if (entry.owner.expired()) continue;
        if (entry.listener(key)) return true;
    }
    return false;
}

void KeyboardInput::PointerMoved() {
    if (!keysInUse_) return;
    keysInUse_ = false;
    ++serial_;
}

} // namespace engine
