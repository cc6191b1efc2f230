// RoutineRunner: holds the started routines of one scene and resumes them as their waits hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class Component;

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first wait. The owner may be null for
    // a routine that belongs to the scene itself.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    int Count() const;
    // Seconds of scene time until some routine's wait may hold: 0 when one waits for
    // a frame or a condition (checked every frame), infinity when none is running.
    // A routine that awaits its child is due when the child is.
    double SecondsUntilDue() const;
    int CountFor(const Component* owner) const;

    // The scene calls these each frame: the time and number of the frame first,
    // then the two resume points (after Update, and at the end of the frame).
    void BeginFrame(double now, int64_t frame);
    void ResumeFrame();
    void ResumeEndOfFrame();

    // What awaiters read while setting up their wait.
    double Now() const { return now_; }
    int64_t Frame() const { return frame_; }
    bool InEndOfFramePhase() const { return inEndOfFrame_; }

    // Used by a parent routine that awaits a child.
    void AdoptChild(Routine child, Routine::Handle parent);

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr; // identity only; never dereferenced
        uint64_t id = 0;
        uint64_t parentId = 0; // the routine awaiting this one, if any
        bool stopped = false;
    };

    void Resume(size_t index);
    bool Ready(const Entry& entry, bool endOfFrame) const;
    void RunPhase(bool endOfFrame);
    void MarkStopped(size_t index);
    void Compact();
    const Entry* FindEntry(Routine::Handle h) const;

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    double now_ = 0;
    int64_t frame_ = 0;
    bool inEndOfFrame_ = false;
    int resumeDepth_ = 0;
    bool needsCompact_ = false;
};

} // namespace engine
