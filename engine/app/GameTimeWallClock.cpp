// GameTimeWallClock: a Draw-phase system that moves the fake local time by each frame's step.
#include "engine/app/GameTimeWallClock.h"

#include <cctype>

#include "engine/core/Application.h"

namespace engine {

// Puts a fake time into LocalClock while the object lives, and a Draw-phase system of the
// application moves it on by each frame's delta. The destructor undoes both through the stored
// reference, so the application must outlive this object.
GameTimeWallClock::GameTimeWallClock(Application& app, std::optional<DateTime> start) : app_(app) {
    if (start) {
        LocalClock::SetFake(*start);
    } else {
        LocalClock::SetFake(LocalClock::Now());
    }
    system_ = app_.AddSystem(FramePhase::Draw, [](float deltaTime) { LocalClock::Advance(deltaTime); });
}

GameTimeWallClock::~GameTimeWallClock() {
    app_.RemoveSystem(system_);
    LocalClock::ClearFake();
}

std::optional<DateTime> GameTimeWallClock::Parse(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS, every field with its full count of digits.
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    // The shape test has already proved these characters to be digits, so the sum needs no check:
    // "2026" gives 2, 20, 202, 2026.
    auto field = [&](size_t at, size_t length) {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    // The offsets step over the separators.
    return DateTime::TryMake(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2));
}

} // namespace engine
