// TweenSlot: the pooled state of one tween, shared by TweenManager and the Tween handle only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class TweenKind : uint8_t { Float, Vec2, Vec3, Color, Path2, Path3, Call };

enum class TweenState : uint8_t { Free, Running, Dead };

struct TweenSlot {
    using Setter = std::variant<std::monostate, std::function<void()>, std::function<void(float)>,
                                std::function<void(Vec2)>, std::function<void(Vec3)>, std::function<void(Color)>>;
    using Getter = std::variant<std::monostate, std::function<float()>, std::function<Vec2()>, std::function<Vec3()>,
                                std::function<Color()>>;
    using Id = std::variant<std::monostate, int, std::string>;

    // Bumped whenever the tween ends, so handles to it go inert at once.
    uint32_t generation = 1;
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool relative = false;
    bool hasOwner = false;
    bool clampUnit = false;
    bool shortestAngle = false;
    bool ambient = false;
    // Plays in all; negative loops without end.
    int loops = 1;
    int64_t playsDone = 0;
    float duration = 0;
    float delay = 0;
    double delayElapsed = 0;
    // Time into the current play.
    double elapsed = 0;
    // Value tweens keep up to four channels; paths keep their four points.
    std::array<float, 4> from{};
    std::array<float, 4> to{};
    std::array<Vec3, 4> path{};

    Setter setter;
    Getter getter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    std::weak_ptr<void> owner;
    const void* target = nullptr;
    Id id;
};

} // namespace engine
