// ScriptRunner: a small state machine stepped once a frame; a gesture or a wait spans frames, the rest runs at once.
#include "engine/app/ScriptRunner.h"

#include <limits>

#include <algorithm>
#include <cstdio>

#include "engine/app/ScreenDump.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardInput.h"

namespace engine {
namespace {

// Frame times are sums of float steps; a wait of exactly S must not need one frame more.
constexpr double kSlack = 1e-6;

// snprintf cuts the text at the buffer's size, so a huge coordinate only shortens the log line.
std::string Where(Vec2 canvas) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(canvas.x), static_cast<double>(canvas.y));
    return text;
}

} // namespace

// Both callbacks capture `this`, so the runner must stay at one address while registered, which
// the deleted copy operations in the class ensure.
ScriptRunner::ScriptRunner(Application& app, std::string fileName, std::vector<ScriptCommand> commands,
                           FrameWriter writeFrame)
    : app_(app), fileName_(std::move(fileName)), commands_(std::move(commands)), writeFrame_(std::move(writeFrame)) {
    system_ = app_.AddSystem(FramePhase::Input, [this](float) { Step(); });
    // A script plays on game time, frame after frame, until its last line.
    wakeSource_ =
        app_.AddWakeSource([this] { return state_ == State::Running ? 0.0 : std::numeric_limits<double>::infinity(); });
}

// Takes both callbacks back before the members they read are gone. The application is held by
// reference and has to outlive the runner.
ScriptRunner::~ScriptRunner() {
    app_.RemoveSystem(system_);
    app_.RemoveWakeSource(wakeSource_);
}

// next_ stays on a command until it is over. Begin returns true for one finished at once; for a
// wait or a gesture it returns false, and later Steps call Continue until that returns true.
void ScriptRunner::Step() {
    if (state_ != State::Running) return;
    if (!begun_) {
        begun_ = true;
        return;
    }
    // Read once, so all commands begun in this Step share one time. A wait or gesture counts from
    // the frame it starts in, and lateness of the one before is not made up.
    const double now = app_.GetScene().Time().time;
    while (state_ == State::Running) {
        if (gesture_ || waitUntil_) {
            if (!Continue(now)) return;
            ++next_;
            continue;
        }
        if (next_ >= commands_.size()) {
            state_ = State::Finished;
            Log::Info("script " + fileName_ + " done");
            return;
        }
        // False covers waiting, failure and quit alike. The state check at the top of the next
        // Step tells them apart.
        if (!Begin(commands_[next_], now)) return;
        ++next_;
    }
}

bool ScriptRunner::Resolve(const ScriptCommand& command, const ScriptTarget& target, Vec2& world) {
    Scene& scene = app_.GetScene();
    Vec2 canvas = target.point;
    if (target.Named()) {
        const Node* node = ScreenDump::FindTouchTarget(scene, target.name);
        if (!node) {
            std::string reason = "no active, visible node named \"" + target.name + "\" takes touches";
            // Explains a likely slip: "drag @A @Cell 5" parses as a drag to "Cell" lasting 5
            // seconds. The address comparison limits the hint to the drag's second target. back()
            // needs non-empty text, which ParseLine provides by skipping blank lines.
            if (command.op == ScriptOp::Drag && &target == &command.to && command.text.back() >= '0' &&
                command.text.back() <= '9') {
                reason += " (the last number of a drag is its time)";
            }
            Fail(command, reason);
            return false;
        }
        canvas = ScreenDump::CentreOf(scene, *node);
    }
    world = ScreenDump::CanvasToWorld(scene, canvas);
    return true;
}

// Cases that finish at once break out to the shared log line and return true. Those that wait,
// fail or quit return from inside the switch.
bool ScriptRunner::Begin(const ScriptCommand& command, double now) {
    Scene& scene = app_.GetScene();
    const std::string where = fileName_ + ":" + std::to_string(command.line);
    auto pointer = [&]() -> EventSystem& { return EventSystem::Get(scene); };
    switch (command.op) {
    case ScriptOp::Wait:
        Log::Info("script " + where + ": " + command.text);
        // Even "wait 0" takes a frame, since Step returns after this and looks at the time again
        // in the next one.
        waitUntil_ = now + command.seconds;
        return false;
    case ScriptOp::Tap:
    case ScriptOp::Hold:
    case ScriptOp::Drag: {
        Gesture g;
        // Both ends are resolved before the press, so an unknown second name fails with no pointer
        // left down. The positions are fixed here and do not follow a node that moves during the
        // gesture.
        if (!Resolve(command, command.from, g.from)) return false;
        g.to = g.from;
        if (command.op == ScriptOp::Drag && !Resolve(command, command.to, g.to)) return false;
        g.start = now;
        g.seconds = command.op == ScriptOp::Tap ? 0 : command.seconds;
        g.moves = command.op == ScriptOp::Drag;
        std::string line = "script " + where + ": " + command.text + " at " +
                           Where(ScreenDump::WorldToCanvas(scene, g.from));
        if (g.moves) line += " to " + Where(ScreenDump::WorldToCanvas(scene, g.to));
        Log::Info(line);
        KeyboardInput::Get(scene).PointerMoved();
        pointer().PointerDownWorld(g.from);
        gesture_ = g;
        return false;
    }
    case ScriptOp::Back: pointer().BackPressed(); break;
    case ScriptOp::Key: {
        // As the window does: Escape is the back key unless key play takes it first.
        KeyPress key{command.key, command.ctrl, command.shift, command.alt};
        const bool taken = KeyboardInput::Get(scene).Press(key);
        if (!taken && key.name == "Escape") pointer().BackPressed();
        break;
    }
    case ScriptOp::Pause: app_.Pause(true); break;
    case ScriptOp::Resume: app_.Pause(false); break;
    case ScriptOp::FocusOff:
        // As the window does: a press in progress ends with the focus.
        pointer().CancelPointer();
        app_.Focus(false);
        break;
    case ScriptOp::FocusOn: app_.Focus(true); break;
    case ScriptOp::Clock: LocalClock::Advance(command.seconds); break;
    case ScriptOp::Shot: {
        // This reason stands when no writer was given; a writer that fails can replace it.
        std::string reason = "this run has no frame to write";
        if (!writeFrame_ || !writeFrame_(command.file, reason)) {
            Fail(command, reason);
            return false;
        }
        break;
    }
    case ScriptOp::Dump: {
        std::string reason;
        if (!ScreenDump::Write(scene, command.file, reason)) {
            Fail(command, reason);
            return false;
        }
        break;
    }
    case ScriptOp::Quit:
        Log::Info("script " + where + ": quit");
        // Leaving Running stops Step's loop, so commands after quit are not run.
        state_ = State::Quit;
        app_.Quit();
        return false;
    }
    Log::Info("script " + where + ": " + command.text);
    return true;
}

bool ScriptRunner::Continue(double now) {
    if (waitUntil_) {
        // After "wait 0.5" begun at 2.0, a frame at 2.4999995 already counts as 2.5.
        if (now < *waitUntil_ - kSlack) return false;
        waitUntil_.reset();
        return true;
    }
    // Step calls this only with a wait or a gesture set, and Begin sets just one of them, so
    // gesture_ holds a value here.
    Gesture& g = *gesture_;
    // Every gesture spans at least one frame, as the shortest real touch does.
    if (now <= g.start) return false;
    EventSystem& pointer = EventSystem::Get(app_.GetScene());
    if (g.moves && !g.arrived) {
        const double t = g.seconds > 0 ? std::min(1.0, (now - g.start) / g.seconds) : 1.0;
        // The slack is turned from seconds into a share of the drag: for 0.3 seconds it is about
        // 0.0000033. The last move uses g.to itself, free of rounding. With frames of 0.1 the
        // moves come at one third, two thirds and the end, and the release in the fourth frame.
        const bool last = t >= 1.0 - kSlack / std::max(g.seconds, kSlack);
        pointer.PointerMoveWorld(last ? g.to : Lerp(g.from, g.to, static_cast<float>(t)));
        g.arrived = last;
        return false; // the release comes a frame after the last move
    }
    // A tap has seconds 0, so it passes in the first frame after its press. A drag gets past here
    // once it has arrived.
    if (!g.moves && now < g.start + g.seconds - kSlack) return false;
    // g refers into gesture_, so the release has to come before the reset.
    pointer.PointerUpWorld(g.to);
    gesture_.reset();
    return true;
}

// Only records the failure; the caller must still return false so that Step stops.
void ScriptRunner::Fail(const ScriptCommand& command, const std::string& reason) {
    state_ = State::Failed;
    error_ = ScriptParser::Describe(fileName_, command.line, command.text, reason);
}

} // namespace engine
