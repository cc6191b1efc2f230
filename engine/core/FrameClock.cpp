// FrameClock: the real clock measures with steady_clock and sleeps between frames.
#include "engine/core/FrameClock.h"

#include <thread>

namespace engine {

double RealFrameClock::NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealFrameClock::WaitUntil(double seconds) {
    const double remaining = seconds - NowSeconds();
    if (remaining <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

} // namespace engine
