// TouchArea: a clear target round a small button, so a finger finds it although the art is small.
#pragma once

#include <string>
#include "engine/core/Component.h"

#include "engine/core/Node.h"

// On a child of the button, centred on it: as big as the button, and never under
// kMinSide canvas units on a side (48 dp, the 1080-unit canvas counted as a 411-dp
// phone). It draws nothing; its transparent image takes the touch, which goes on to
// the button as a touch on the art itself would. It follows the button's size each frame.
class TouchArea : public engine::Component {
public:
    static constexpr float kMinSide = 126;

    // The area as a new child named `name` of `button`.
    static TouchArea& Add(engine::Node& button, const std::string& name);

protected:
    void Start() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
};
