// AnimatedCircleShine: round shine images that glow up and turn slowly for as long as their object is shown.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

// The shine images are set up by the screen that builds them; they start clear and
// come back clear whenever the object is hidden, so a screen shown again glows up again.
class AnimatedCircleShine : public engine::Component {
public:
    static constexpr float FadeSeconds = 0.5f;
    static constexpr float TurnSeconds = 5.0f;
    static constexpr float TurnDegrees = -90.0f;

    std::vector<engine::Image*> shineImgs;
    std::vector<engine::Tween> tweens; // the running turns

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Tween> fades_;
};
