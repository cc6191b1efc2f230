// AnimationCustomEnd: the end of an effect's animation.
#include "game/views/AnimationCustomEnd.h"

#include "engine/core/Node.h"

void AnimationCustomEnd::OnFinished() {
    if (endHandler) {
        endHandler();
    } else {
        // Queued to the end of the frame: the animation that called us may still be on the stack.
        GetNode().Destroy();
    }
}
