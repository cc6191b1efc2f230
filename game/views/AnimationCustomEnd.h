// AnimationCustomEnd: ends a self-playing effect: runs its handler, or destroys the effect's node.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/Component.h"

class AnimationCustomEnd : public engine::Component {
public:
    std::function<void()> endHandler;

    void SetHandler(std::function<void()> handler) { endHandler = std::move(handler); }
    // Called by the end of the effect's animation. No screen sets a handler, so
    // an effect normally takes itself away.
    void OnFinished();
};
