// AnimatedCircleShine: the fade-in and the endless quarter turn of each shine, and their stop.
#include "game/widgets/AnimatedCircleShine.h"

#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"

void AnimatedCircleShine::OnEnable() {
    for (engine::Image* image : shineImgs) {
        if (!image) continue;
        fades_.push_back(engine::ui::Fade(*image, 1.0f, FadeSeconds));
        // A quarter turn that starts over from where it began: the rays are drawn
        // alike every quarter, so the loop has no seam.
        engine::Tween turn = engine::ui::RotateTo(image->GetNode(), TurnDegrees, TurnSeconds)
                                 .SetRelative()
                                 .SetEase(engine::Ease::Linear)
                                 .SetLoops(-1, engine::LoopType::Restart);
        tweens.push_back(turn);
    }
}

void AnimatedCircleShine::OnDisable() {
    for (engine::Tween& turn : tweens) turn.Kill();
    tweens.clear();
    // A fade still on its way would light a hidden shine up again.
    for (engine::Tween& fade : fades_) fade.Kill();
    fades_.clear();
    for (engine::Image* image : shineImgs) {
        if (image) image->color.a = 0;
    }
}
