// ScriptRunner: plays a parsed script against an application's own frames, as a player's input would arrive.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/ScriptParser.h"
#include "engine/base/Math.h"

namespace engine {

class Application;

// Made before the first frame, it runs in the Input phase of every frame (after the
// window's events and the canvas's size), so pointer input reaches the scene's
// EventSystem exactly where a real pointer's would, through its canvas-unit calls.
// The first frame after it is made runs untouched, so every component of a scene built
// with it has started when the first line runs. Then, each frame, it runs commands until one needs game time to pass:
//   wait S     frames until S seconds of game time have passed;
//   tap        press now, release in the next frame;
//   hold S     press now, release in the first frame at least S seconds later;
//   drag S     press now, then a move every frame along the line, reaching the end
//              after S seconds, and the release one frame after that;
//   others     at once (back, pause, resume, focus, clock, shot, dump), or quit, which
//              asks the application to quit and ends the script.
// A @NAME is looked up when its command starts (ScreenDump::FindTouchTarget). A command
// that cannot run fails the script: the runner stops and Error() names the line.
class ScriptRunner {
public:
    enum class State { Running, Finished, Quit, Failed };
    // Writes the current frame as a PNG; false with a reason when it cannot.
    using FrameWriter = std::function<bool(const std::filesystem::path&, std::string& error)>;

    ScriptRunner(Application& app, std::string fileName, std::vector<ScriptCommand> commands,
                 FrameWriter writeFrame = {});
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    State GetState() const { return state_; }
    bool Done() const { return state_ != State::Running; }
    bool Failed() const { return state_ == State::Failed; }
    // "FILE:LINE: TEXT: reason" once failed.
    const std::string& Error() const { return error_; }

    // What the Input phase calls; public so a host without the phase can drive it.
    void Step();

private:
    struct Gesture {
        Vec2 from, to; // world units
        double start = 0;
        double seconds = 0;
        bool moves = false; // a drag
        bool arrived = false;
    };
    // True when the command is over; false when it waits for frames (or failed).
    bool Begin(const ScriptCommand& command, double now);
    bool Continue(double now);
    bool Resolve(const ScriptCommand& command, const ScriptTarget& target, Vec2& world);
    void Fail(const ScriptCommand& command, const std::string& reason);

    Application& app_;
    std::string fileName_;
    std::vector<ScriptCommand> commands_;
    FrameWriter writeFrame_;
    size_t next_ = 0;
    std::optional<double> waitUntil_;
    std::optional<Gesture> gesture_;
    State state_ = State::Running;
    std::string error_;
    int system_ = 0;
    int wakeSource_ = 0;
    bool begun_ = false;
};

} // namespace engine
