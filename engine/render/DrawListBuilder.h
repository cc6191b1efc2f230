// DrawListBuilder: walks the scene in drawing order and writes the frame's draw list, noticing whether it changed.
#pragma once

#include <vector>

#include "engine/render/CanvasSpace.h"
#include "engine/render/DrawList.h"

namespace engine {

class Node;
class Scene;

// Drawing order is tree order: a node, then its children in sibling order; on a
// node its Image, then its Text, then its particles. An inactive node or a
// disabled component draws nothing. Opacity multiplies down the tree through
// enabled CanvasGroups (CanvasGroup::EffectiveAlpha); an Image's DrawColor() (its
// colour times a button's state tint), a Text's or a particle's colour comes on top. A subtree whose opacity is 0 is skipped. A Mask clips the
// children of its node to the node's rectangle (its on-screen bounding box).
// Commands wholly outside the frame or the clip are left out, so scrolled-away
// list items and parked popups cost nothing and do not count as a change.
//
// The list is rewritten in place and compared field by field on the way, so a
// frame in which nothing moved allocates nothing and reports no change.
class DrawListBuilder {
public:
    // Returns true when the new list differs from what `list` held.
    bool Rebuild(Scene& scene, const CanvasSpace& space, DrawList& list);

private:
    struct Clip {
        int x0, y0, x1, y1;
    };

    void Visit(const Node& node, const Affine2& toPixels, Vec2 size, float alpha);
    bool Visible(const Affine2& toPixels, Vec2 min, Vec2 max) const;
    DrawCommand& Next(DrawOp op, const Node& node);
    void EmitImage(const Node& node, const Affine2& toPixels, Vec2 min, Vec2 max, float alpha);
    void EmitText(const Node& node, const Affine2& toPixels, Vec2 min, Vec2 max, float alpha);
    void EmitParticles(const Node& node, const Affine2& toPixels, float alpha);

    DrawList* list_ = nullptr;
    size_t count_ = 0;
    bool changed_ = false;
    std::vector<Clip> clips_;
};

} // namespace engine
