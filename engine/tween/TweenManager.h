// TweenManager: runs every tween of one scene, once per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenOwner.h"

namespace engine {

struct TweenSlot;
enum class TweenKind : uint8_t;

// The rules the game leans on:
// - Update(dt) is called once per frame by the frame loop. Every value write and every
//   callback (OnUpdate, OnComplete, delayed calls) runs inside it, or inside an explicit
//   Tween::Complete(); never inside the call that starts a tween.
// - A tween first advances on the Update after the one in which it was started, so a
//   tween started from a callback waits for the next frame, and one with duration 0
//   completes on the next Update.
// - Time a step did not use is carried into the next play of a loop, so loops never drift.
// - Killing anything (the running tween itself, others, all of them) and starting new
//   tweens is allowed from inside any callback. Killed handles go inert at once; their
//   slots (and whatever their functions hold) are let go when the Update is over.
// - Tweens of one Update step in the order they were started, so of two tweens writing
//   the same value the younger one has the last word in a frame.
// - Every tween is started with an owner (a node's or component's Lifetime()) or with
//   Tween::Global. Once the owner has gone the tween is killed without a write or a
//   callback, also between the steps of one Update (a setter that destroys its own
//   node gets no OnUpdate and no OnComplete after it).
// - Tweens live in a pool of reused slots. In the steady state (nothing started or ended)
//   Update allocates nothing. Running past the capacity grows the pool, with one warning.
class TweenManager {
public:
    static constexpr int kDefaultCapacity = 200;
    static constexpr int kDefaultMaxEventTypes = 10;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager Tween::To and the other shortcuts start tweens on (null when none).
    // A manager that is destroyed while current leaves none current.
    static TweenManager* Current();
    static void SetCurrent(TweenManager* manager);

    // Makes room for tweenCapacity tweens at once without further allocation. It only
    // ever grows the pool; a capacity below 1 is refused with a warning.
    void Init(int tweenCapacity = kDefaultCapacity);
    int Capacity() const { return capacity_; }

    // The number of event types the game may use with the animation system. The tween
    // facility itself dispatches no events by type, so the value is kept for whoever
    // asks; a value below 1 is refused with a warning and the old one stays.
    void SetMaxEventTypes(int count);
    int MaxEventTypes() const { return maxEventTypes_; }

    // The ease of new tweens that do not set one (OutQuad unless changed).
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease DefaultEase() const { return defaultEase_; }

    // A negative or non-finite dt counts as 0.
    void Update(float dt);

    Tween To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
             float duration);
    Tween To(TweenOwner owner, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
             float duration);
    Tween To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
             float duration);
    Tween To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
             float duration);
    // Angles in degrees.
    Tween Angle(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float endDegrees,
                float duration, AnglePath path = AnglePath::Raw);
    // An opacity never leaves 0..1, even under an ease that overshoots.
    Tween Opacity(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                  float duration);
    Tween Value(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter);
    Tween Value(TweenOwner owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    Tween Value(TweenOwner owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
    Tween Value(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter);
    // Travel along the cubic Bezier curve p0 -> p3 with control points c1 (next to p0) and c2.
    Tween Path(TweenOwner owner, std::function<void(Vec2)> setter, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3, float duration);
    Tween Path(TweenOwner owner, std::function<void(Vec3)> setter, Vec3 p0, Vec3 c1, Vec3 c2, Vec3 p3, float duration);
    // Calls call once delay seconds have passed (on the next Update when delay is 0).
    // With SetLoops it becomes a timer: call runs at the end of every play, at most once
    // per Update.
    Tween DelayedCall(TweenOwner owner, float delay, std::function<void()> call);

    // Each returns how many tweens it killed; no callback runs. A null target matches nothing.
    int Kill(const void* target);
    int KillById(int id);
    int KillById(std::string_view id);
    int KillAll();

    // Tweens started and not yet ended or killed.
    int ActiveCount() const { return activeCount_; }
    // What the running tweens need of the loop: whether some change a value at every
    // step (the ambient ones apart), and the seconds until the soonest of the others
    // has work (a delay that ends, a delayed call that fires; infinity: none).
    struct Due {
        bool moving = false;
        bool ambientMoving = false;
        double secondsToNext = std::numeric_limits<double>::infinity();
    };
    Due NextDue() const;
    bool IsTweening(const void* target) const;

private:
    friend class Tween;

    static TweenManager* FromSerial(uint32_t serial);
    TweenSlot* Resolve(const Tween& tween) const;
    void AddChunk();
    void Release(TweenSlot& slot, uint32_t index);
    TweenSlot& SlotAt(uint32_t index) const;
    Tween Create(TweenKind kind, float duration, TweenOwner owner);
    // A plain value tween of any packed type: from, to and the setter that receives each step.
    template <typename T>
    Tween ValueTween(TweenOwner owner, TweenKind kind, T from, T to, float duration, std::function<void(T)> setter);
    void Step(TweenSlot& slot, double dt);
    void Begin(TweenSlot& slot);
    void Finish(TweenSlot& slot);
    void MarkDead(TweenSlot& slot);
    void KillNow(TweenSlot& slot);
    void CompleteNow(TweenSlot& slot);
    template <typename Match>
    int KillWhere(Match match);
    void ReclaimDead();

    class BusyScope;

    uint32_t serial_ = 0;
    std::vector<std::unique_ptr<TweenSlot[]>> chunks_;
    std::vector<uint32_t> freeList_;
    // Slot indices in start order; dead ones are dropped after each Update.
    std::vector<uint32_t> order_;
    int capacity_ = 0;
    int slotsInUse_ = 0;
    int activeCount_ = 0;
    int maxEventTypes_ = kDefaultMaxEventTypes;
    Ease defaultEase_ = Ease::OutQuad;
    int busy_ = 0;
    bool deadPending_ = false;
    bool updating_ = false;
    bool warnedGrowth_ = false;
};

} // namespace engine
