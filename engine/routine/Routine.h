// Routine: timed routines written as C++20 coroutines, run by the scene's RoutineRunner.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class RoutineRunner;

// What a suspended routine is waiting for. The runner checks it once per frame
// (or at the end of the frame) and resumes the routine when it holds.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double resumeAt = 0;         // scene time, for Seconds
    int64_t afterFrame = 0;      // frame number, for NextFrame / EndOfFrame
    std::function<bool()> until; // for Until
};

// The return type of a routine:
//   Routine Blink() { while (true) { co_await Wait(0.5f); Toggle(); } }
// It starts suspended; Component::StartRoutine hands it to the runner, which
// runs it at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineRunner* runner = nullptr;
        // Set when the routine has run to its end (or thrown); shared so that a
        // parent routine or a handle can observe it after the frame is gone.
        std::shared_ptr<bool> finished = std::make_shared<bool>(false);

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *finished = true;
            return {};
        }
        void return_void() { *finished = true; }
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine inside another runs it as a child: the parent resumes
    // when the child has finished. The child belongs to the same owner.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace routine_detail {
// Base of every awaiter: stores the wait in the promise and suspends.
template <typename Derived>
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
} // namespace routine_detail

// Resume after this many seconds of scene time.
struct WaitSeconds : routine_detail::WaitAwaiter<WaitSeconds> {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

// Resume in the next frame, after the components' Update.
struct WaitNextFrame : routine_detail::WaitAwaiter<WaitNextFrame> {
    void await_suspend(Routine::Handle h) const;
};

// Resume at the end of this frame, after the tweens and before anything is destroyed.
struct WaitEndOfFrame : routine_detail::WaitAwaiter<WaitEndOfFrame> {
    void await_suspend(Routine::Handle h) const;
};

// Resume in the first frame at which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return WaitSeconds(seconds); }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitEndOfFrame EndOfFrame() { return {}; }
inline WaitUntil Until(std::function<bool()> condition) { return WaitUntil(std::move(condition)); }

// Awaits anything with a cheap, non-blocking IsDone() held by shared pointer (an
// HTTP request, say) and hands the same pointer back:
//   auto request = co_await Await(http.Get(url));
template <typename T>
struct WaitDone {
    std::shared_ptr<T> target;
    bool await_ready() const { return !target || target->IsDone(); }
    void await_suspend(Routine::Handle h) {
        WaitUntil inner([t = target] { return t->IsDone(); });
        inner.await_suspend(h);
    }
    std::shared_ptr<T> await_resume() { return std::move(target); }
};

template <typename T>
WaitDone<T> Await(std::shared_ptr<T> target) {
    return WaitDone<T>{std::move(target)};
}

struct Routine::ChildAwaiter {
    Routine child;
    std::shared_ptr<bool> childFinished;
    bool await_ready() const noexcept { return !child.Valid(); }
    void await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    auto finished = handle_ ? handle_.promise().finished : nullptr;
    return ChildAwaiter{std::move(*this), std::move(finished)};
}

// Identifies a started routine so that it can be stopped; inert once it has ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace engine
