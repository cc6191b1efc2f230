// FrameClock: where the main loop gets its time from (real time in the game, fixed steps in tests).
#pragma once

#include <chrono>

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual double NowSeconds() = 0;
    // Blocks (or pretends to) until the given time; the loop uses it to keep its frame rate.
    virtual void WaitUntil(double seconds) = 0;
};

class RealFrameClock final : public FrameClock {
public:
    double NowSeconds() override;
    void WaitUntil(double seconds) override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time only moves when the loop waits, so every frame lasts exactly one step of
// the target frame rate and a test run is the same every time.
class FixedStepClock final : public FrameClock {
public:
    double NowSeconds() override { return now_; }
    void WaitUntil(double seconds) override {
        if (seconds > now_) now_ = seconds;
    }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

} // namespace engine
