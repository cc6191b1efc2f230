// DrawList: what one frame draws, in order, as plain values a backend can execute or a test can read.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class Node;

enum class DrawOp : unsigned char {
    Image, // a sprite, or a plain rectangle when the sprite name is empty
    Text,
    Particle, // one particle: its emitter's sprite, or a soft round dot when the name is empty
    PushClip, // children are clipped to `clip` until the matching PopClip
    PopClip,
};

// Positions are the node's local rectangle [min, max] in canvas units and the
// transform from that space to target pixels (y down), so a backend needs nothing
// else from the scene. `color.a` already holds the opacity of every group above.
struct DrawCommand {
    DrawOp op = DrawOp::Image;
    const Node* node = nullptr; // where it came from (tests and debugging only)
    Affine2 transform;
    Vec2 min, max;
    Color color;
    // PushClip: the clip rectangle in pixels (already cut by the clips around it).
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    // Image and Particle
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    // Text
    std::string text;
    std::string font;
    int fontSize = 0;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;
    bool balance = true;
    bool underline = false;
    float lineSpacing = 1;
    Color outlineColor{0, 0, 0, 0}; // alpha already multiplied like `color`
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset;
};

using DrawList = std::vector<DrawCommand>;

} // namespace engine
