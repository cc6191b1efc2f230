// Tween: the small handle to one running tween, with its fluent options and the
// shortcuts that start tweens on the current TweenManager.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOwner.h"

namespace engine {

class TweenManager;
struct TweenSlot;

// How a tween with more than one play goes on after each play.
enum class LoopType {
    Restart, // every play runs from the start value to the end value again
    Yoyo,    // plays alternate forward and backward (the backward play is the forward one run in reverse)
};

// How an angle tween gets from its start angle to its end angle (degrees).
enum class AnglePath {
    Raw,      // straight from start to end, so 0 -> 270 turns three quarters
    Shortest, // the short way round, so 0 -> 270 turns -90
};

// A Tween is a value (manager, slot, generation) that is cheap to copy and safe to
// keep after its tween has ended or been killed: from then on every call on it does
// nothing and IsActive() is false. A default-constructed Tween is such an inert handle.
// Options are meant to be set in the statement that starts the tween; a tween does not
// advance before the next TweenManager::Update, so they always apply from its first step.
class Tween {
public:
    Tween() = default;

    Tween SetEase(Ease ease);
    // Waits this long (from its first Update) before the first play; the start value
    // of a getter tween is read when the wait is over. Ignored once the tween has started.
    Tween SetDelay(float seconds);
    // count is the number of plays in all (1 = play once, the default); any negative
    // count loops without end. With Yoyo, 2 plays are there and back again.
    Tween SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value is taken as an offset from the start value read when the tween starts.
    Tween SetRelative();
    Tween OnComplete(std::function<void()> onComplete);
    // Runs after every step that wrote a value.
    Tween OnUpdate(std::function<void()> onUpdate);
    Tween SetId(int id);
    Tween SetId(std::string_view id);
    // Ambient motion (an idle bob, a slow shine): while only such tweens run, a loop
    // that sleeps between frames wakes for them at a lower rate (Runtime::AmbientFrameRate),
    // which such slow motion does not show and which halves what an idle screen costs.
    Tween SetAmbient(bool ambient = true);
    Tween SetTarget(const void* target);
    // Replaces the owner given at the start. Once the owner has expired the tween is
    // killed without writing a value or running any callback, so a destroyed screen is
    // never touched by an animation it left behind.
    Tween SetOwner(std::weak_ptr<void> owner);

    // Stops the tween where it is; no callback runs.
    void Kill();
    // Jumps to the value the tween would end on and runs its completion at once (the
    // delayed call's function, then OnComplete). A tween that loops without end ends on
    // the end value of a forward play.
    void Complete();
    bool IsActive() const;

    bool operator==(const Tween&) const = default;

    // The owner of a tween that belongs to no object: TweenManager::DelayedCall(Tween::Global, ...).
    static constexpr GlobalTweenOwner Global{};

    // Shortcuts on TweenManager::Current(). Without a current manager they log an error
    // and return an inert handle (the tween is never run).
    static Tween To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(TweenOwner owner, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                    float duration);
    static Tween To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                    float duration);
    static Tween To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                    float duration);
    static Tween Angle(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter,
                       float endDegrees, float duration, AnglePath path = AnglePath::Raw);
    static Tween Opacity(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                         float duration);
    static Tween Value(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter);
    static Tween Value(TweenOwner owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    static Tween Value(TweenOwner owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
    static Tween Value(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter);
    static Tween Path(TweenOwner owner, std::function<void(Vec2)> setter, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3,
                      float duration);
    static Tween Path(TweenOwner owner, std::function<void(Vec3)> setter, Vec3 p0, Vec3 c1, Vec3 c2, Vec3 p3,
                      float duration);
    static Tween DelayedCall(TweenOwner owner, float delay, std::function<void()> call);
    static int KillTarget(const void* target);
    static int KillById(int id);
    static int KillById(std::string_view id);
    static int KillAll();

private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}
    // The live slot behind the handle, or null once the tween (or its manager) is gone.
    TweenSlot* Slot() const;

    uint32_t manager_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace engine
