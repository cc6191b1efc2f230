// MainThreadQueue: a locked list swapped out whole on each drain, so posting threads never wait on a callback.
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {
MainThreadQueue* gCurrent = nullptr;
}

struct MainThreadQueue::State {
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    bool closed = false;
    void (*wake)() = nullptr;
};

bool MainThreadQueue::Poster::Post(std::function<void()> fn) const {
    if (!state_ || !fn) return false;
    bool posted = false;
    void (*wake)() = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->closed) {
            state_->pending.push_back(std::move(fn));
            posted = true;
            wake = state_->wake;
        }
    }
    // A main loop asleep until its next event gets one.
    if (wake) wake();
    // Otherwise dropped outside the lock: its destructor may post again (and be dropped).
    return posted;
}

MainThreadQueue::MainThreadQueue() : state_(std::make_shared<State>()) {}

MainThreadQueue::~MainThreadQueue() {
    Close();
    if (gCurrent == this) gCurrent = nullptr;
}

MainThreadQueue* MainThreadQueue::Current() { return gCurrent; }

MainThreadQueue* MainThreadQueue::SetCurrent(MainThreadQueue* queue) { return std::exchange(gCurrent, queue); }

bool MainThreadQueue::Post(std::function<void()> fn) const { return GetPoster().Post(std::move(fn)); }

int MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(state_->mutex);
        batch.swap(state_->pending);
    }
    int ran = 0;
    for (auto& fn : batch) {
        if (Closed()) break; // closed by one of the functions: the rest are dropped too
        ++ran;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("MainThreadQueue: a posted function failed: ") + e.what());
        } catch (...) {
            Log::Error("MainThreadQueue: a posted function failed");
        }
    }
    return ran;
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->pending);
    }
}

bool MainThreadQueue::Closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

void MainThreadQueue::SetWake(void (*wake)()) {
    std::lock_guard lock(state_->mutex);
    state_->wake = wake;
}

int MainThreadQueue::Pending() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->pending.size());
}

} // namespace engine
