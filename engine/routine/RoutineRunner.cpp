// RoutineRunner: resumes routines whose waits hold, and stops them safely even from inside one.
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <limits>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {

// Drives coroutines kept in a vector of entries. When a routine suspends, its awaiter writes a
// wait into the promise; on each pass RunPhase asks Ready whether that wait holds, and Resume
// continues the frame. BeginFrame has to come before the two resume calls, since waits are
// compared with now_ and frame_. Finishing or stopping just marks an entry; Compact destroys
// marked frames once resumeDepth_ is back at 0, so a running routine can stop itself or others. An
// exception in a body is logged, not passed on, and sets finished so that an awaiting parent can
// continue.
void Routine::promise_type::unhandled_exception() {
    *finished = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine stopped by an unknown exception");
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Seconds;
    // A point in scene time, not a countdown: at Now() 2.0, a wait of 0.5 seconds gives resumeAt
    // 2.5.
    p.wait.resumeAt = (p.runner ? p.runner->Now() : 0.0) + static_cast<double>(seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::NextFrame;
    p.wait.afterFrame = p.runner ? p.runner->Frame() : 0;
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::EndOfFrame;
    // Asked for during the end-of-frame phase itself, it means the next frame's end.
    const int64_t frame = p.runner ? p.runner->Frame() : 0;
    // In frame 7, a request outside the end-of-frame pass stores 6, and 7 > 6 lets it resume at
    // the end of that same frame. A request inside that pass stores 7, so frame 8 is the first to
    // qualify.
    p.wait.afterFrame = (p.runner && p.runner->InEndOfFramePhase()) ? frame : frame - 1;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Until;
    p.wait.until = std::move(condition);
}

// The parent's wait is set before AdoptChild, which runs the child at once up to its first
// suspension. Even a child that finishes there leaves the parent suspended until a ResumeFrame
// pass finds the condition true.
void Routine::ChildAwaiter::await_suspend(Routine::Handle parent) {
    auto& p = parent.promise();
    p.wait = {};
    p.wait.kind = RoutineWait::Kind::Until;
    p.wait.until = [finished = childFinished] { return *finished; };
    if (p.runner) p.runner->AdoptChild(std::move(child), parent);
}

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineHandle RoutineRunner::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    Entry entry;
    entry.handle = routine.Release();
    entry.owner = owner;
    entry.id = nextId_++;
    // Set before the first Resume, because the awaiters read the time and frame number through
    // this pointer.
    entry.handle.promise().runner = this;
    entries_.push_back(std::move(entry));
    // The id is read now because a routine that finishes in its first run is removed by the
    // Compact below.
    const uint64_t id = entries_.back().id;
    Resume(entries_.size() - 1);
    if (resumeDepth_ == 0) Compact();
    return RoutineHandle{id};
}

void RoutineRunner::AdoptChild(Routine child, Routine::Handle parent) {
    if (!child.Valid()) return;
    const Entry* parentEntry = FindEntry(parent);
    Entry entry;
    entry.handle = child.Release();
    // Owner and id are copied before push_back, which may reallocate entries_ and leave
    // parentEntry dangling. Inheriting the owner also makes StopAll reach the child.
    entry.owner = parentEntry ? parentEntry->owner : nullptr;
    entry.parentId = parentEntry ? parentEntry->id : 0;
    entry.id = nextId_++;
    entry.handle.promise().runner = this;
    entries_.push_back(std::move(entry));
    Resume(entries_.size() - 1);
}

void RoutineRunner::Resume(size_t index) {
    if (entries_[index].stopped) return;
    const Routine::Handle h = entries_[index].handle;
    h.promise().wait = {};
    // Above 0, Compact does nothing, so entries are appended but not removed and index still names
    // this routine afterwards. The decrement is reached even when the body throws, since
    // unhandled_exception swallows the exception.
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // The vector may have grown while the routine ran; look the entry up again.
    if (h.done()) {
        entries_[index].stopped = true;
        needsCompact_ = true;
    }
}

bool RoutineRunner::Ready(const Entry& entry, bool endOfFrame) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    switch (wait.kind) {
    case RoutineWait::Kind::None: return !endOfFrame;
    // The small tolerance absorbs rounding in summed frame times: with resumeAt 2.5, a frame at
    // 2.4999999999 counts as due instead of costing one more frame.
    case RoutineWait::Kind::Seconds: return !endOfFrame && now_ + 1e-9 >= wait.resumeAt;
    case RoutineWait::Kind::NextFrame: return !endOfFrame && frame_ > wait.afterFrame;
    case RoutineWait::Kind::EndOfFrame: return endOfFrame && frame_ > wait.afterFrame;
    case RoutineWait::Kind::Until: return !endOfFrame && (!wait.until || wait.until());
    }
    return false;
}

// Entries keep their start order, so a parent is checked before its child. A child that finishes
// in the ResumeFrame of frame 7 therefore lets its parent go on in frame 8.
void RoutineRunner::RunPhase(bool endOfFrame) {
    inEndOfFrame_ = endOfFrame;
    // Routines started during this pass wait for the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) continue;
        bool ready = false;
        try {
            ready = Ready(entries_[i], endOfFrame);
        } catch (const std::exception& e) {
            // A condition that throws ends its routine, as a throw in the body does,
            // rather than the pass of every other routine.
            Log::Error(std::string("Routine stopped by an exception in its wait: ") + e.what());
            MarkStopped(i);
        }
        if (ready) Resume(i);
    }
    inEndOfFrame_ = false;
    Compact();
}

double RoutineRunner::SecondsUntilDue() const {
    double due = std::numeric_limits<double>::infinity();
    for (const Entry& entry : entries_) {
        if (entry.stopped) continue;
        const RoutineWait& wait = entry.handle.promise().wait;
        switch (wait.kind) {
        // An overdue wait counts as 0, not as negative time. With now_ at 10, waits until 12 and
        // 11.5 give 1.5.
        case RoutineWait::Kind::Seconds: due = std::min(due, std::max(0.0, wait.resumeAt - now_)); break;
        case RoutineWait::Kind::Until: {
            const bool awaitsChild = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& other) {
                return !other.stopped && other.parentId == entry.id;
            });
            // A parent with a live child adds nothing here, as the child's own entry supplies the
            // time. Once the child has stopped, the parent's condition needs checking, so the
            // answer is 0.
            if (!awaitsChild) return 0;
            break;
        }
        default: return 0;
        }
    }
    return due;
}

void RoutineRunner::BeginFrame(double now, int64_t frame) {
    now_ = now;
    frame_ = frame;
}

void RoutineRunner::ResumeFrame() { RunPhase(false); }
void RoutineRunner::ResumeEndOfFrame() { RunPhase(true); }

// Marks without erasing, so callers can keep looping by index. The early return makes repeated
// stops harmless, and ids start at 1, so a parentId of 0 matches no entry.
void RoutineRunner::MarkStopped(size_t index) {
    if (entries_[index].stopped) return;
    entries_[index].stopped = true;
    needsCompact_ = true;
    const uint64_t id = entries_[index].id;
    // A parent that is stopped takes the child it is waiting on with it.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].parentId == id) MarkStopped(i);
    }
}

void RoutineRunner::Stop(RoutineHandle handle) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == handle.id) MarkStopped(i);
    }
    if (resumeDepth_ == 0) Compact();
}

// A null owner selects the routines that belong to the scene itself.
void RoutineRunner::StopAll(const Component* owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].owner == owner) MarkStopped(i);
    }
    if (resumeDepth_ == 0) Compact();
}

void RoutineRunner::StopEverything() {
    for (size_t i = 0; i < entries_.size(); ++i) MarkStopped(i);
    if (resumeDepth_ == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

int RoutineRunner::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

int RoutineRunner::CountFor(const Component* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const Entry& e) { return !e.stopped && e.owner == owner; }));
}

void RoutineRunner::Compact() {
    if (!needsCompact_ || resumeDepth_ > 0) return;
    // Cleared before any frame is destroyed: a destructor that stops another routine sets it
    // again, and the nested Compact then collects that one. Handles in toDestroy have already left
    // entries_, so they are not destroyed twice.
    needsCompact_ = false;
    // Frames are destroyed only here, never while one of them is on the stack.
    auto dead = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    std::vector<Routine::Handle> toDestroy;
    for (auto it = dead; it != entries_.end(); ++it) toDestroy.push_back(it->handle);
    entries_.erase(dead, entries_.end());
    // Destroying a frame runs destructors of its locals, which may stop or start
    // routines in turn; the entries are already consistent by then.
    for (auto h : toDestroy) h.destroy();
}

// The pointer is good only until entries_ next changes.
const RoutineRunner::Entry* RoutineRunner::FindEntry(Routine::Handle h) const {
    for (const auto& e : entries_) {
        if (e.handle == h) return &e;
    }
    return nullptr;
}

} // namespace engine
