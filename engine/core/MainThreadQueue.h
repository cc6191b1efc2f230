// MainThreadQueue: work posted from any thread, run on the main thread once per frame.
#pragma once

#include <functional>
#include <memory>

namespace engine {

// Platform callbacks (ads, notifications, store purchases) arrive on threads of
// their own; they post here and the frame loop runs what they posted on the
// main thread, in the Input phase, before any Update of that frame.
//
//   auto poster = MainThreadQueue::Current()->GetPoster();   // on the main thread
//   sdk.OnRewarded([poster] { poster.Post([] { GiveReward(); }); });  // any thread
//
// Post is safe from any thread, also once the queue is gone: a Poster keeps only
// what it needs to be told "closed", so a post after shutdown is dropped (Post
// returns false and the function is let go on the posting thread). Functions
// run in the order they were posted; one posted while the queue is being
// drained runs at the next drain. A function that throws is logged and the
// rest still run.
class MainThreadQueue {
    struct State;

public:
    // A handle to post with, cheap to copy and safe to keep on any thread.
    class Poster {
    public:
        Poster() = default;
        bool Post(std::function<void()> fn) const;

    private:
        friend class MainThreadQueue;
        explicit Poster(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    MainThreadQueue();
    ~MainThreadQueue(); // closes the queue; what is still pending is dropped
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The queue of the running Runtime (null when none). Read it on the main
    // thread and hand a Poster to other threads.
    static MainThreadQueue* Current();
    static MainThreadQueue* SetCurrent(MainThreadQueue* queue); // returns the previous one

    bool Post(std::function<void()> fn) const;
    Poster GetPoster() const { return Poster(state_); }

    // Main thread only: runs everything posted before the call; returns how many ran.
    int Drain();
    // From now on posts are dropped, and so is what is pending.
    void Close();
    bool Closed() const;
    int Pending() const;
    // Called on the posting thread after each post (null: none), so a main loop that
    // sleeps until its next event wakes for the work; it must be safe on any thread.
    void SetWake(void (*wake)());

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
