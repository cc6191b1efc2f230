// TweenManager: the pool of tweens and the per-frame step that drives them.
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

namespace {

// Slots live in fixed chunks so that growing the pool never moves a slot: a callback
// may start tweens while the std::function it runs from sits in one of them.
constexpr uint32_t kChunkShift = 6;
constexpr uint32_t kChunkSize = 1u << kChunkShift;

TweenManager* gCurrent = nullptr;
uint32_t gNextSerial = 1;

struct Registered {
    uint32_t serial;
    TweenManager* manager;
};

// Live managers by serial, so a handle kept past its manager finds nothing instead of
// a dangling pointer. There are only ever one or two managers.
std::vector<Registered>& Registry() {
    static std::vector<Registered> registry;
    return registry;
}

std::array<float, 4> Pack(float v) { return {v, 0, 0, 0}; }
std::array<float, 4> Pack(Vec2 v) { return {v.x, v.y, 0, 0}; }
std::array<float, 4> Pack(Vec3 v) { return {v.x, v.y, v.z, 0}; }
std::array<float, 4> Pack(Color c) { return {c.r, c.g, c.b, c.a}; }

float SanitizeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

Vec3 Bezier(const std::array<Vec3, 4>& p, float t) {
    const float u = 1.0f - t;
    return p[0] * (u * u * u) + p[1] * (3.0f * u * u * t) + p[2] * (3.0f * u * t * t) + p[3] * (t * t * t);
}

template <typename Fn, typename... Args>
void CallSetter(TweenSlot::Setter& setter, Args... args) {
    if (auto* fn = std::get_if<Fn>(&setter); fn && *fn) (*fn)(args...);
}

// Writes a value made from four channels (from/to mixed, or the exact end points).
void WriteChannels(TweenSlot& slot, const std::array<float, 4>& v) {
    switch (slot.kind) {
    case TweenKind::Float: {
        const float x = slot.clampUnit ? std::clamp(v[0], 0.0f, 1.0f) : v[0];
        CallSetter<std::function<void(float)>>(slot.setter, x);
        break;
    }
    case TweenKind::Vec2: CallSetter<std::function<void(Vec2)>>(slot.setter, Vec2{v[0], v[1]}); break;
    case TweenKind::Vec3: CallSetter<std::function<void(Vec3)>>(slot.setter, Vec3{v[0], v[1], v[2]}); break;
    case TweenKind::Color: CallSetter<std::function<void(Color)>>(slot.setter, Color{v[0], v[1], v[2], v[3]}); break;
    case TweenKind::Path2:
    case TweenKind::Path3:
    case TweenKind::Call: break;
    }
}

void WritePoint(TweenSlot& slot, Vec3 p) {
    if (slot.kind == TweenKind::Path2) CallSetter<std::function<void(Vec2)>>(slot.setter, p.XY());
    else CallSetter<std::function<void(Vec3)>>(slot.setter, p);
}

bool IsPath(TweenKind kind) { return kind == TweenKind::Path2 || kind == TweenKind::Path3; }

// The value at eased progress e of a forward play.
void WriteAt(TweenSlot& slot, float e) {
    if (slot.kind == TweenKind::Call) return;
    if (IsPath(slot.kind)) {
        WritePoint(slot, Bezier(slot.path, e));
        return;
    }
    // Only the channels the kind uses; the float case is by far the most common.
    const size_t channels = slot.kind == TweenKind::Float ? 1 : slot.kind == TweenKind::Color ? 4 : 3;
    std::array<float, 4> v{};
    for (size_t i = 0; i < channels; ++i) v[i] = Lerp(slot.from[i], slot.to[i], e);
    WriteChannels(slot, v);
}

// The exact end points rather than Lerp(a, b, 1), which can miss b by a rounding step.
void WriteEnd(TweenSlot& slot, bool atStart) {
    if (slot.kind == TweenKind::Call) return;
    if (IsPath(slot.kind)) {
        WritePoint(slot, atStart ? slot.path[0] : slot.path[3]);
        return;
    }
    WriteChannels(slot, atStart ? slot.from : slot.to);
}

bool IsBackward(const TweenSlot& slot, int64_t play) { return slot.loopType == LoopType::Yoyo && (play & 1) != 0; }

// A looping delayed call runs at the end of every play but the last (Finish runs that
// one). After a long stall it runs once, not once for every play it slept through.
void RepeatCall(TweenSlot& slot) {
    if (slot.kind == TweenKind::Call) CallSetter<std::function<void()>>(slot.setter);
}

} // namespace

// Marks the stretch in which callbacks may run, so that kills only mark slots and the
// slots (with the very function that may be running) are let go afterwards. Undone
// even when a callback throws, so one bad callback cannot wedge the manager.
class TweenManager::BusyScope {
public:
    explicit BusyScope(TweenManager& manager, bool updating = false) : manager_(manager), updating_(updating) {
        ++manager_.busy_;
        if (updating_) manager_.updating_ = true;
    }
    ~BusyScope() {
        --manager_.busy_;
        if (updating_) manager_.updating_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenManager& manager_;
    bool updating_;
};

TweenManager::TweenManager() {
    serial_ = gNextSerial++;
    if (gNextSerial == 0) gNextSerial = 1;
    Registry().push_back({serial_, this});
    Init(kDefaultCapacity);
}

TweenManager::~TweenManager() {
    if (gCurrent == this) gCurrent = nullptr;
    // Unregistered before the slots go, so a destructor of something a callback held
    // that reaches for a handle of ours finds it inert.
    auto& registry = Registry();
    registry.erase(
        std::remove_if(registry.begin(), registry.end(), [this](const Registered& r) { return r.manager == this; }),
        registry.end());
    chunks_.clear();
}

TweenManager* TweenManager::Current() { return gCurrent; }

void TweenManager::SetCurrent(TweenManager* manager) { gCurrent = manager; }

TweenManager* TweenManager::FromSerial(uint32_t serial) {
    if (serial == 0) return nullptr;
    for (const Registered& r : Registry())
        if (r.serial == serial) return r.manager;
    return nullptr;
}

void TweenManager::Init(int tweenCapacity) {
    if (tweenCapacity < 1) {
        Log::Warning("TweenManager: tween capacity " + std::to_string(tweenCapacity) + " refused, keeping " +
                     std::to_string(capacity_));
        return;
    }
    capacity_ = tweenCapacity;
    while (chunks_.size() * kChunkSize < static_cast<size_t>(tweenCapacity)) AddChunk();
}

void TweenManager::SetMaxEventTypes(int count) {
    if (count < 1) {
        Log::Warning("TweenManager: event type limit " + std::to_string(count) + " refused, keeping " +
                     std::to_string(maxEventTypes_));
        return;
    }
    maxEventTypes_ = count;
}

void TweenManager::AddChunk() {
    const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
    const size_t total = chunks_.size() * kChunkSize;
    // Reserved up front so that ending and starting tweens later costs no allocation here.
    freeList_.reserve(total);
    order_.reserve(total);
    for (uint32_t i = kChunkSize; i-- > 0;) freeList_.push_back(base + i);
}

TweenSlot& TweenManager::SlotAt(uint32_t index) const {
    return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

TweenSlot* TweenManager::Resolve(const Tween& tween) const {
    if (tween.manager_ != serial_ || tween.index_ >= chunks_.size() * kChunkSize) return nullptr;
    TweenSlot& slot = SlotAt(tween.index_);
    if (slot.state != TweenState::Running || slot.generation != tween.generation_) return nullptr;
    return &slot;
}

Tween TweenManager::Create(TweenKind kind, float duration, TweenOwner owner) {
    if (owner.IsEmpty()) {
        // Not attached to anything, so it counts as ended: the tween would never
        // run. Say so, as this is a call that forgot to say whose tween it is.
        Log::Warning(
            "TweenManager: a tween started with an empty owner never runs; "
            "pass a Lifetime() or Tween::Global");
    }
    if (freeList_.empty()) AddChunk();
    const uint32_t index = freeList_.back();
    freeList_.pop_back();
    if (++slotsInUse_ > capacity_ && !warnedGrowth_) {
        warnedGrowth_ = true;
        Log::Warning("TweenManager: more than " + std::to_string(capacity_) +
                     " tweens at once, growing the pool (raise the capacity given to Init)");
    }

    TweenSlot& slot = SlotAt(index);
    slot.state = TweenState::Running;
    slot.kind = kind;
    slot.ease = defaultEase_;
    slot.loopType = LoopType::Restart;
    slot.started = false;
    slot.relative = false;
    // A global tween has no lifetime to watch; any other dies with its owner.
    slot.hasOwner = !owner.IsGlobal();
    slot.owner = owner.Lifetime();
    slot.clampUnit = false;
    slot.shortestAngle = false;
    slot.ambient = false;
    slot.loops = 1;
    slot.playsDone = 0;
    slot.duration = SanitizeSeconds(duration);
    slot.delay = 0;
    slot.delayElapsed = 0;
    slot.elapsed = 0;
    slot.from = {};
    slot.to = {};
    slot.target = nullptr;
    order_.push_back(index);
    ++activeCount_;
    return Tween(serial_, index, slot.generation);
}

Tween TweenManager::To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
    Tween tween = Create(TweenKind::Float, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.to = Pack(end);
    return tween;
}

Tween TweenManager::To(TweenOwner owner, std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 end,
                       float duration) {
    Tween tween = Create(TweenKind::Vec2, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.to = Pack(end);
    return tween;
}

Tween TweenManager::To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                       float duration) {
    Tween tween = Create(TweenKind::Vec3, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.to = Pack(end);
    return tween;
}

Tween TweenManager::To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                       float duration) {
    Tween tween = Create(TweenKind::Color, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.getter = std::move(getter);
    slot.setter = std::move(setter);
    slot.to = Pack(end);
    return tween;
}

Tween TweenManager::Angle(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter,
                          float endDegrees, float duration, AnglePath path) {
    Tween tween = To(std::move(owner), std::move(getter), std::move(setter), endDegrees, duration);
    SlotAt(tween.index_).shortestAngle = path == AnglePath::Shortest;
    return tween;
}

Tween TweenManager::Opacity(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter,
                            float end, float duration) {
    Tween tween = To(std::move(owner), std::move(getter), std::move(setter), end, duration);
    SlotAt(tween.index_).clampUnit = true;
    return tween;
}

template <typename T>
Tween TweenManager::ValueTween(TweenOwner owner, TweenKind kind, T from, T to, float duration,
                               std::function<void(T)> setter) {
    Tween tween = Create(kind, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.setter = std::move(setter);
    slot.from = Pack(from);
    slot.to = Pack(to);
    return tween;
}

Tween TweenManager::Value(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter) {
    return ValueTween(std::move(owner), TweenKind::Float, from, to, duration, std::move(setter));
}

Tween TweenManager::Value(TweenOwner owner, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    return ValueTween(std::move(owner), TweenKind::Vec2, from, to, duration, std::move(setter));
}

Tween TweenManager::Value(TweenOwner owner, Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    return ValueTween(std::move(owner), TweenKind::Vec3, from, to, duration, std::move(setter));
}

Tween TweenManager::Value(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter) {
    return ValueTween(std::move(owner), TweenKind::Color, from, to, duration, std::move(setter));
}

Tween TweenManager::Path(TweenOwner owner, std::function<void(Vec2)> setter, Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3,
                         float duration) {
    Tween tween = Create(TweenKind::Path2, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.setter = std::move(setter);
    slot.path = {Vec3(p0), Vec3(c1), Vec3(c2), Vec3(p3)};
    return tween;
}

Tween TweenManager::Path(TweenOwner owner, std::function<void(Vec3)> setter, Vec3 p0, Vec3 c1, Vec3 c2, Vec3 p3,
                         float duration) {
    Tween tween = Create(TweenKind::Path3, duration, std::move(owner));
    TweenSlot& slot = SlotAt(tween.index_);
    slot.setter = std::move(setter);
    slot.path = {p0, c1, c2, p3};
    return tween;
}

Tween TweenManager::DelayedCall(TweenOwner owner, float delay, std::function<void()> call) {
    Tween tween = Create(TweenKind::Call, delay, std::move(owner));
    SlotAt(tween.index_).setter = std::move(call);
    return tween;
}

void TweenManager::Update(float dt) {
    if (updating_) {
        Log::Error("TweenManager: Update called from inside a tween callback, ignored");
        return;
    }
    const double step = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    {
        BusyScope busy(*this, true);
        // Tweens started by the callbacks below are appended past count, which is how
        // they wait for the next Update. Nothing leaves order_ while busy, but it may
        // reallocate, so it is read by index every time.
        const size_t count = order_.size();
        for (size_t i = 0; i < count; ++i) {
            TweenSlot& slot = SlotAt(order_[i]);
            if (slot.state == TweenState::Running) Step(slot, step);
        }
    }
    ReclaimDead();
}

void TweenManager::Begin(TweenSlot& slot) {
    slot.started = true;
    switch (slot.getter.index()) {
    case 1:
        if (auto& get = std::get<1>(slot.getter)) slot.from = Pack(get());
        else slot.from = slot.to;
        break;
    case 2:
        if (auto& get = std::get<2>(slot.getter)) slot.from = Pack(get());
        else slot.from = slot.to;
        break;
    case 3:
        if (auto& get = std::get<3>(slot.getter)) slot.from = Pack(get());
        else slot.from = slot.to;
        break;
    case 4:
        if (auto& get = std::get<4>(slot.getter)) slot.from = Pack(get());
        else slot.from = slot.to;
        break;
    default: break;
    }
    if (slot.relative && !IsPath(slot.kind))
        for (size_t i = 0; i < slot.to.size(); ++i) slot.to[i] += slot.from[i];
    if (slot.shortestAngle) slot.to[0] = slot.from[0] + std::remainder(slot.to[0] - slot.from[0], 360.0f);
}

void TweenManager::Step(TweenSlot& slot, double dt) {
    const uint32_t generation = slot.generation;
    // Any callback below may have killed this tween.
    // Its owner may also have been destroyed by one (a setter or an OnUpdate that
    // tears down the screen it animates): then nothing more is called either.
    auto alive = [&] {
        return slot.state == TweenState::Running && slot.generation == generation &&
               !(slot.hasOwner && slot.owner.expired());
    };

    if (slot.hasOwner && slot.owner.expired()) {
        MarkDead(slot);
        return;
    }
    if (!slot.started) {
        const double wait = slot.delay - slot.delayElapsed;
        if (dt < wait) {
            slot.delayElapsed += dt;
            return;
        }
        dt -= std::max(wait, 0.0);
        slot.delayElapsed = slot.delay;
        Begin(slot);
        if (!alive()) return;
    }

    slot.elapsed += dt;
    const double duration = slot.duration;
    const bool endless = slot.loops < 0;
    bool finished = false;
    if (duration <= 0) {
        // A play of no length is over on the step that reaches it; endless loops of them
        // play once per step.
        ++slot.playsDone;
        slot.elapsed = 0;
        finished = !endless && slot.playsDone >= slot.loops;
        if (!finished) {
            WriteEnd(slot, IsBackward(slot, slot.playsDone - 1));
            if (alive()) RepeatCall(slot);
            if (alive() && slot.onUpdate) slot.onUpdate();
            return;
        }
    } else if (slot.elapsed >= duration) {
        const double plays = std::floor(slot.elapsed / duration);
        if (!endless && static_cast<double>(slot.playsDone) + plays >= slot.loops) {
            slot.playsDone = slot.loops;
            finished = true;
        } else {
            slot.playsDone += static_cast<int64_t>(plays);
            slot.elapsed = std::fmod(slot.elapsed, duration);
            RepeatCall(slot);
            if (!alive()) return;
        }
    }

    if (finished) {
        WriteEnd(slot, IsBackward(slot, slot.playsDone - 1));
        if (alive() && slot.onUpdate) slot.onUpdate();
        if (alive()) Finish(slot);
        return;
    }
    const auto progress = static_cast<float>(slot.elapsed / duration);
    WriteAt(slot, Evaluate(slot.ease, IsBackward(slot, slot.playsDone) ? 1.0f - progress : progress));
    if (alive() && slot.onUpdate) slot.onUpdate();
}

void TweenManager::Finish(TweenSlot& slot) {
    if (slot.hasOwner && slot.owner.expired()) {
        MarkDead(slot);
        return;
    }
    // Taken out of the slot first, so they run exactly once whatever they do to the pool.
    std::function<void()> call;
    if (auto* fn = std::get_if<std::function<void()>>(&slot.setter)) call = std::move(*fn);
    std::function<void()> onComplete = std::move(slot.onComplete);
    const bool owned = slot.hasOwner;
    const std::weak_ptr<void> owner = slot.owner;
    MarkDead(slot);
    if (call) call();
    // A delayed call that tore down its own owner has no one left to complete for.
    if (onComplete && !(owned && owner.expired())) onComplete();
}

void TweenManager::MarkDead(TweenSlot& slot) {
    if (slot.state != TweenState::Running) return;
    slot.state = TweenState::Dead;
    if (++slot.generation == 0) slot.generation = 1;
    --activeCount_;
    deadPending_ = true;
}

void TweenManager::KillNow(TweenSlot& slot) {
    MarkDead(slot);
    ReclaimDead();
}

void TweenManager::CompleteNow(TweenSlot& slot) {
    {
        BusyScope busy(*this);
        const uint32_t generation = slot.generation;
        // Its owner may also have been destroyed by one (a setter or an OnUpdate that
        // tears down the screen it animates): then nothing more is called either.
        auto alive = [&] {
            return slot.state == TweenState::Running && slot.generation == generation &&
                   !(slot.hasOwner && slot.owner.expired());
        };
        if (slot.hasOwner && slot.owner.expired()) {
            MarkDead(slot);
        } else {
            if (!slot.started) Begin(slot);
            if (alive()) WriteEnd(slot, slot.loops > 0 && IsBackward(slot, slot.loops - 1));
            if (alive()) Finish(slot);
        }
    }
    ReclaimDead();
}

template <typename Match>
int TweenManager::KillWhere(Match match) {
    int killed = 0;
    for (const uint32_t index : order_) {
        TweenSlot& slot = SlotAt(index);
        if (slot.state == TweenState::Running && match(slot)) {
            MarkDead(slot);
            ++killed;
        }
    }
    ReclaimDead();
    return killed;
}

int TweenManager::Kill(const void* target) {
    if (target == nullptr) return 0;
    return KillWhere([target](const TweenSlot& slot) { return slot.target == target; });
}

int TweenManager::KillById(int id) {
    return KillWhere([id](const TweenSlot& slot) {
        const int* own = std::get_if<int>(&slot.id);
        return own != nullptr && *own == id;
    });
}

int TweenManager::KillById(std::string_view id) {
    return KillWhere([id](const TweenSlot& slot) {
        const std::string* own = std::get_if<std::string>(&slot.id);
        return own != nullptr && *own == id;
    });
}

int TweenManager::KillAll() {
    return KillWhere([](const TweenSlot&) { return true; });
}

TweenManager::Due TweenManager::NextDue() const {
    Due due;
    for (const uint32_t index : order_) {
        const TweenSlot& slot = SlotAt(index);
        if (slot.state != TweenState::Running) continue;
        double wait = slot.started ? 0.0 : std::max(0.0, static_cast<double>(slot.delay) - slot.delayElapsed);
        if (wait <= 0 && slot.kind == TweenKind::Call && !slot.onUpdate && slot.duration > 0) {
            // A delayed call does its work at the end of each play.
            wait = std::max(0.0, static_cast<double>(slot.duration) - slot.elapsed);
        }
        if (wait > 0) {
            due.secondsToNext = std::min(due.secondsToNext, wait);
        } else if (slot.ambient) {
            due.ambientMoving = true;
        } else {
            due.moving = true;
        }
    }
    return due;
}

bool TweenManager::IsTweening(const void* target) const {
    if (target == nullptr) return false;
    for (const uint32_t index : order_) {
        const TweenSlot& slot = SlotAt(index);
        if (slot.state == TweenState::Running && slot.target == target) return true;
    }
    return false;
}

void TweenManager::Release(TweenSlot& slot, uint32_t index) {
    // What the functions captured dies at the end of this scope, after the slot is back
    // in the pool, so a destructor that starts or kills tweens finds the pool in order.
    TweenSlot::Setter setter = std::move(slot.setter);
    TweenSlot::Getter getter = std::move(slot.getter);
    std::function<void()> onComplete = std::move(slot.onComplete);
    std::function<void()> onUpdate = std::move(slot.onUpdate);
    std::weak_ptr<void> owner = std::move(slot.owner);
    slot.setter = std::monostate{};
    slot.getter = std::monostate{};
    slot.onComplete = nullptr;
    slot.onUpdate = nullptr;
    slot.owner.reset();
    slot.id = std::monostate{};
    slot.target = nullptr;
    slot.hasOwner = false;
    slot.state = TweenState::Free;
    freeList_.push_back(index);
    --slotsInUse_;
}

void TweenManager::ReclaimDead() {
    if (busy_ > 0) return;
    while (deadPending_) {
        deadPending_ = false;
        BusyScope busy(*this);
        size_t kept = 0;
        // Releasing may run destructors that start tweens (appended here, so the loop
        // re-reads the size) or kill some (picked up by the next round).
        for (size_t i = 0; i < order_.size(); ++i) {
            const uint32_t index = order_[i];
            TweenSlot& slot = SlotAt(index);
            if (slot.state == TweenState::Dead) Release(slot, index);
            else order_[kept++] = index;
        }
        order_.resize(kept);
    }
}

} // namespace engine
