// TimeSpan: a length of time in whole seconds, split into days, hours, minutes and seconds.
#pragma once

#include <cstdint>

#include "engine/platform/LocalClock.h"

// The parts carry the sign of the span (a span of -90 s has -1 minute and -30 seconds).
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr TimeSpan(std::int64_t hours, std::int64_t minutes, std::int64_t seconds)
        : seconds_(hours * 3600 + minutes * 60 + seconds) {}
    constexpr TimeSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds)
        : seconds_(days * 86400 + hours * 3600 + minutes * 60 + seconds) {}

    static constexpr TimeSpan FromSeconds(std::int64_t seconds) { return TimeSpan(0, 0, seconds); }
    // later − earlier, in whole seconds cut toward zero, as the game measures durations.
    static TimeSpan Between(engine::DateTime later, engine::DateTime earlier) {
        return FromSeconds(later.WholeSecondsSince(earlier));
    }

    constexpr std::int64_t TotalSeconds() const { return seconds_; }
    constexpr std::int64_t Days() const { return seconds_ / 86400; }
    constexpr std::int64_t Hours() const { return seconds_ / 3600 % 24; }
    constexpr std::int64_t Minutes() const { return seconds_ / 60 % 60; }
    constexpr std::int64_t Seconds() const { return seconds_ % 60; }

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    std::int64_t seconds_ = 0;
};
