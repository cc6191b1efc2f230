// TweenOwner: what a tween or delayed call belongs to, a lifetime it dies with or the explicit global marker.
#pragma once

#include <memory>
#include <utility>

namespace engine {

// The marker for a tween that belongs to no object and runs until it ends or is
// killed (Tween::Global). Spelt out at the call, so it is a decision, not an omission.
struct GlobalTweenOwner {
    explicit constexpr GlobalTweenOwner() = default;
};

// Every tween is started with one: a lifetime (a node's or component's
// Lifetime()), after whose end the tween is killed without writing a value or
// running a callback, or Tween::Global.
class TweenOwner {
public:
    // Implicit, so Lifetime() can be passed as it is.
    TweenOwner(std::weak_ptr<void> lifetime) : lifetime_(std::move(lifetime)) {} // NOLINT(google-explicit-constructor)
    template <typename T>
    TweenOwner(const std::weak_ptr<T>& lifetime) : lifetime_(lifetime) {} // NOLINT(google-explicit-constructor)
    template <typename T>
    TweenOwner(const std::shared_ptr<T>& lifetime) : lifetime_(lifetime) {} // NOLINT(google-explicit-constructor)
    TweenOwner(GlobalTweenOwner) : global_(true) {}                         // NOLINT(google-explicit-constructor)

    bool IsGlobal() const { return global_; }
    const std::weak_ptr<void>& Lifetime() const { return lifetime_; }
    // A lifetime that was never attached to anything (a default weak_ptr), as
    // opposed to one that has ended.
    bool IsEmpty() const {
        const std::weak_ptr<void> none;
        return !global_ && !lifetime_.owner_before(none) && !none.owner_before(lifetime_);
    }

private:
    std::weak_ptr<void> lifetime_;
    bool global_ = false;
};

} // namespace engine
