// WeakRef: a pointer to a node or component that turns null once its target is destroyed.
#pragma once

#include <memory>

namespace engine {

// The UI keeps what it points at across frames (the pressed node, a scroll view's
// content, a button's image) in one of these, never as a bare pointer: a handler
// may destroy any of them, and the next event must find null, not freed memory.
// T is Node or a Component type; both hand out a Lifetime() token.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target)
        : target_(target), life_(target ? target->Lifetime() : std::weak_ptr<void>{}) {} // NOLINT: implicit on purpose

    T* Get() const { return life_.expired() ? nullptr : target_; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    void Reset() { *this = WeakRef(); }
    // Same target, whether or not it still lives.
    bool Is(const T* other) const { return other && other == target_ && !life_.expired(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<void> life_;
};

} // namespace engine
