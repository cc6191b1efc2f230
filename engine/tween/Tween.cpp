// Tween: the handle's options and the shortcuts onto the current TweenManager.
#include "engine/tween/Tween.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

namespace {

// Gives callers a small handle for starting and steering tweens whose state lives in a
// TweenManager's slots. The static starters forward to the current manager; with none they log an
// error and return a default Tween. The option setters look the slot up afresh on each call, write
// to it and return a copy of the handle for chaining. When the lookup finds nothing they do
// nothing, so a handle may outlive its tween. The static kill calls go to the current manager, not
// to the one a handle belongs to.
TweenManager* CurrentForStart() {
    TweenManager* manager = TweenManager::Current();
    if (manager == nullptr) Log::Error("Tween started with no current TweenManager; it will never run");
    return manager;
}

} // namespace

// Goes from serial to manager to slot on each call instead of keeping a pointer that could dangle.
// Don't hold the result beyond the current operation.
TweenSlot* Tween::Slot() const {
    TweenManager* manager = TweenManager::FromSerial(manager_);
    return manager != nullptr ? manager->Resolve(*this) : nullptr;
}

// Has no started check, so the slot's curve can be replaced while the tween runs.
Tween Tween::SetEase(Ease ease) {
    if (TweenSlot* slot = Slot()) slot->ease = ease;
    return *this;
}

// Ignored once the tween has started. Negative, NaN and infinite delays become 0, so SetDelay(-2)
// means no delay.
Tween Tween::SetDelay(float seconds) {
    if (TweenSlot* slot = Slot(); slot && !slot->started)
        slot->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    return *this;
}

// Any negative count is stored as -1 and 0 becomes 1: SetLoops(-5) stores -1, SetLoops(3) stores
// 3.
Tween Tween::SetLoops(int count, LoopType type) {
    if (TweenSlot* slot = Slot()) {
        slot->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        slot->loopType = type;
    }
    return *this;
}

// Must be called before the tween starts; later calls change nothing.
Tween Tween::SetRelative() {
    if (TweenSlot* slot = Slot(); slot && !slot->started) slot->relative = true;
    return *this;
}

// Holds one callback: a second call replaces the first rather than adding to it.
Tween Tween::OnComplete(std::function<void()> onComplete) {
    if (TweenSlot* slot = Slot()) slot->onComplete = std::move(onComplete);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> onUpdate) {
    if (TweenSlot* slot = Slot()) slot->onUpdate = std::move(onUpdate);
    return *this;
}

// Shares one slot field with the string form, so whichever SetId comes last wins.
Tween Tween::SetId(int id) {
    if (TweenSlot* slot = Slot()) slot->id = id;
    return *this;
}

Tween Tween::SetAmbient(bool ambient) {
    if (TweenSlot* slot = Slot()) slot->ambient = ambient;
    return *this;
}

// Copies the text, so the caller's buffer need not outlive the call.
Tween Tween::SetId(std::string_view id) {
    if (TweenSlot* slot = Slot()) slot->id = std::string(id);
    return *this;
}

// Stores the bare address, which neither owns the object nor keeps it alive.
Tween Tween::SetTarget(const void* target) {
    if (TweenSlot* slot = Slot()) slot->target = target;
    return *this;
}

Tween Tween::SetOwner(std::weak_ptr<void> owner) {
    if (TweenSlot* slot = Slot()) {
        slot->owner = std::move(owner);
        // An expired weak_ptr looks the same as one never set; this flag tells an owner that has
        // gone from a tween without one.
        slot->hasOwner = true;
    }
    return *this;
}

void Tween::Kill() {
    // A slot was just found through this same serial, so the second manager lookup needs no null
    // check.
    if (TweenSlot* slot = Slot()) TweenManager::FromSerial(manager_)->KillNow(*slot);
}

void Tween::Complete() {
    if (TweenSlot* slot = Slot()) TweenManager::FromSerial(manager_)->CompleteNow(*slot);
}

bool Tween::IsActive() const { return Slot() != nullptr; }

// The owner and callbacks are moved only when there is a manager to take them; otherwise they are
// dropped with the call. The other starters work the same way.
Tween Tween::To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->To(std::move(owner), std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween Tween::To(TweenOwner owner, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->To(std::move(owner), std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween Tween::To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->To(std::move(owner), std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween Tween::To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->To(std::move(owner), std::move(getter), std::move(setter), end, duration) : Tween();
}

// Separate from the float To because it also passes on an AnglePath.
Tween Tween::Angle(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float endDegrees,
                   float duration, AnglePath path) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Angle(std::move(owner), std::move(getter), std::move(setter), endDegrees, duration, path)
                   : Tween();
}

Tween Tween::Opacity(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                     float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Opacity(std::move(owner), std::move(getter), std::move(setter), end, duration) : Tween();
}

// Takes the start value from the caller, so unlike To it needs no getter.
Tween Tween::Value(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Value(std::move(owner), from, to, duration, std::move(setter)) : Tween();
}

Tween Tween::Value(TweenOwner owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Value(std::move(owner), from, to, duration, std::move(setter)) : Tween();
}

Tween Tween::Value(TweenOwner owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Value(std::move(owner), from, to, duration, std::move(setter)) : Tween();
}

Tween Tween::Value(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Value(std::move(owner), from, to, duration, std::move(setter)) : Tween();
}

// Like Value, it takes only a setter, as all the points come from the caller.
Tween Tween::Path(TweenOwner owner, std::function<void(Vec2)> setter, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3,
                  float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Path(std::move(owner), std::move(setter), p0, c1, c2, p3, duration) : Tween();
}

Tween Tween::Path(TweenOwner owner, std::function<void(Vec3)> setter, Vec3 p0, Vec3 c1, Vec3 c2, Vec3 p3,
                  float duration) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->Path(std::move(owner), std::move(setter), p0, c1, c2, p3, duration) : Tween();
}

// Has neither getter nor setter: the only callback passed on is the call itself.
Tween Tween::DelayedCall(TweenOwner owner, float delay, std::function<void()> call) {
    TweenManager* manager = CurrentForStart();
    return manager ? manager->DelayedCall(std::move(owner), delay, std::move(call)) : Tween();
}

// Having no current manager is no error here, unlike when starting: nothing is logged and the
// count is 0. The other static kill calls do the same.
int Tween::KillTarget(const void* target) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->Kill(target) : 0;
}

int Tween::KillById(int id) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillById(id) : 0;
}

// The int and string forms are separate overloads, so kill by the same kind of id that SetId was
// given.
int Tween::KillById(std::string_view id) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillById(id) : 0;
}

// Reaches the current manager only; tweens held by another manager are not touched.
int Tween::KillAll() {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll() : 0;
}

} // namespace engine
