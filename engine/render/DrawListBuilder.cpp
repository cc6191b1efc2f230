// DrawListBuilder: the traversal, the opacity and clip stacks, and the in-place comparison.
#include "engine/render/DrawListBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Turns the active part of a scene into a flat list of draw commands, overwriting last frame's
// list slot by slot and recording whether a value differed. Rebuild sets up the shared state
// (target list, write position, change flag, clip stack), then Visit recurses through the nodes,
// passing transform, size and opacity down as arguments. The Emit functions drop what is
// transparent or outside the current clip, claim a slot through Next and fill it through Put. Next
// must come before the field writes, because it picks the slot and advances the count that Rebuild
// finally trims the list to.
bool Same(const Affine2& a, const Affine2& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Assigns when different and remembers that something changed.
template <typename T>
void Put(T& slot, const T& value, bool& changed) {
    if (!(slot == value)) {
        slot = value;
        changed = true;
    }
}

// Separate from Put because transforms are compared through Same, element by element and exactly,
// so even a tiny shift counts as a change.
void PutTransform(Affine2& slot, const Affine2& value, bool& changed) {
    if (!Same(slot, value)) {
        slot = value;
        changed = true;
    }
}

// Folds "absent" and "disabled" into one null result, so callers need a single test.
template <typename C>
const C* Enabled(const Node& node) {
    const C* c = node.GetComponent<C>();
    return c && c->Enabled() ? c : nullptr;
}

// Pixel bounding box of a local rectangle.
void Bounds(const Affine2& m, Vec2 min, Vec2 max, float& x0, float& y0, float& x1, float& y1) {
    // All four corners are needed because a rotation can make any of them the extreme one. A 10 by
    // 10 square turned by 45 degrees gets a box about 14.1 wide.
    const Vec2 corners[4] = {m.Apply(min), m.Apply({max.x, min.y}), m.Apply(max), m.Apply({min.x, max.y})};
    x0 = x1 = corners[0].x;
    y0 = y1 = corners[0].y;
    for (const Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
}

} // namespace

bool DrawListBuilder::Rebuild(Scene& scene, const CanvasSpace& space, DrawList& list) {
    list_ = &list;
    count_ = 0;
    changed_ = false;
    clips_.clear();
    // The whole frame is the outermost clip, so clips_.back() is valid throughout the walk; Visit
    // pops only what it pushed itself.
    clips_.push_back({0, 0, space.PixelWidth(), space.PixelHeight()});

    const Node& root = scene.Root();
    if (root.ActiveSelf()) {
        // The root has no parent rectangle to resolve against, so its matrix is composed here from
        // position, angle and scale, and sizeDelta is taken directly as its size.
        const RectTransform& r = root.Rect();
        const Affine2 rootLocal = Affine2::Translation(r.anchoredPosition) * Affine2::Rotation(r.angle) *
                                  Affine2::Scale(r.scale);
        Visit(root, space.CanvasToPixels() * rootLocal, r.sizeDelta, 1.0f);
    }
    // Catches a list that got shorter: with 12 old commands and 9 written now, the last 3 are cut
    // off. Growth was already noted in Next.
    if (list.size() != count_) {
        list.resize(count_);
        changed_ = true;
    }
    list_ = nullptr;
    return changed_;
}

void DrawListBuilder::Visit(const Node& node, const Affine2& toPixels, Vec2 size, float alpha) {
    // The same product CanvasGroup::EffectiveAlpha takes, one level at a time.
    for (const auto& owned : node.Components()) {
        if (owned->IsDestroyed() || !owned->Enabled()) continue;
        if (const auto* group = dynamic_cast<const CanvasGroup*>(owned.get())) {
            // A NaN would pass through the clamp and the test below, so a non-finite alpha is
            // turned into 0 and hides the subtree. Two nested groups of 0.5 give 0.25.
            alpha *= std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 0.0f;
        }
    }
    if (alpha <= 0) return;

    const Vec2 pivot = node.Rect().pivot;
    // The pivot is the origin of local space. With pivot (0.5, 0.5) and size 100 by 40 the
    // rectangle runs from (-50, -20) to (50, 20).
    const Vec2 min{-pivot.x * size.x, -pivot.y * size.y};
    const Vec2 max{min.x + size.x, min.y + size.y};
    const Mask* mask = Enabled<Mask>(node);
    // showMaskGraphic hides only the node's own Image; its text, its particles and the clipping of
    // its children do not depend on it.
    if (!mask || mask->showMaskGraphic) EmitImage(node, toPixels, min, max, alpha);
    EmitText(node, toPixels, min, max, alpha);
    EmitParticles(node, toPixels, alpha);

    if (node.ChildCount() == 0) return;
    if (mask) {
        float x0, y0, x1, y1;
        Bounds(toPixels, min, max, x0, y0, x1, y1);
        const Clip& outer = clips_.back();
        // Edges are rounded to the nearest pixel (10.4 gives 10, 10.5 gives 11) and cut by the
        // enclosing clip, so a nested mask can only narrow it. The reference to the outer clip
        // must not be used after the push below, which may reallocate the stack.
        Clip clip{std::max(outer.x0, static_cast<int>(std::floor(x0 + 0.5f))),
                  std::max(outer.y0, static_cast<int>(std::floor(y0 + 0.5f))),
                  std::min(outer.x1, static_cast<int>(std::floor(x1 + 0.5f))),
                  std::min(outer.y1, static_cast<int>(std::floor(y1 + 0.5f)))};
        // Leaves before anything is pushed, so both the clip stack and the PushClip/PopClip pairs
        // stay balanced.
        if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return; // nothing of the children can show
        clips_.push_back(clip);
        DrawCommand& push = Next(DrawOp::PushClip, node);
        Put(push.clipX, clip.x0, changed_);
        Put(push.clipY, clip.y0, changed_);
        Put(push.clipW, clip.x1 - clip.x0, changed_);
        Put(push.clipH, clip.y1 - clip.y0, changed_);
    }

    for (const auto& child : node.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        const RectTransform& rect = child->Rect();
        // Opacity and matrix travel by value or const reference, so nothing a child does leaks
        // into its siblings.
        Visit(*child, toPixels * rect.LocalMatrix(size, pivot), rect.Size(size), alpha);
    }

    if (mask) {
        clips_.pop_back();
        Next(DrawOp::PopClip, node);
    }
}

bool DrawListBuilder::Visible(const Affine2& toPixels, Vec2 min, Vec2 max) const {
    float x0, y0, x1, y1;
    Bounds(toPixels, min, max, x0, y0, x1, y1);
    const Clip& clip = clips_.back();
    // The comparisons are strict: a box that merely touches the clip's edge is not visible. Since
    // it is a bounding box, a rotated rectangle may pass although only its empty corner overlaps.
    return x1 > static_cast<float>(clip.x0) && x0 < static_cast<float>(clip.x1) && y1 > static_cast<float>(clip.y0) &&
           y0 < static_cast<float>(clip.y1);
}

DrawCommand& DrawListBuilder::Next(DrawOp op, const Node& node) {
    // Reuses an old slot where there is one. The returned reference holds only until the next
    // call, as growing the list may move it, and fields the caller does not write keep the slot's
    // earlier values.
    if (count_ == list_->size()) {
        list_->emplace_back();
        changed_ = true;
    }
    DrawCommand& cmd = (*list_)[count_++];
    Put(cmd.op, op, changed_);
    // Assigned without Put, so the same picture coming from another node does not count as a
    // change.
    cmd.node = &node;
    return cmd;
}

void DrawListBuilder::EmitImage(const Node& node, const Affine2& toPixels, Vec2 min, Vec2 max, float alpha) {
    const Image* image = Enabled<Image>(node);
    if (!image) return;
    const Color color = image->DrawColor();
    const float a = alpha * color.a;
    // Without a fill method the fraction is ignored and 1 is stored, so a leftover fill value
    // neither hides the image nor registers as a change.
    const float fill = image->fillMethod == FillMethod::None ? 1.0f : image->FillFraction();
    if (a <= 0 || fill <= 0) return;
    if (!Visible(toPixels, min, max)) return;
    DrawCommand& cmd = Next(DrawOp::Image, node);
    PutTransform(cmd.transform, toPixels, changed_);
    Put(cmd.min, min, changed_);
    Put(cmd.max, max, changed_);
    Put(cmd.color, color.WithAlpha(a), changed_);
    Put(cmd.sprite, image->sprite, changed_);
    Put(cmd.fillMethod, image->fillMethod, changed_);
    Put(cmd.fillAmount, fill, changed_);
    Put(cmd.preserveAspect, image->preserveAspect, changed_);
}

void DrawListBuilder::EmitText(const Node& node, const Affine2& toPixels, Vec2 min, Vec2 max, float alpha) {
    const Text* text = Enabled<Text>(node);
    if (!text || text->text.empty()) return;
    const float a = alpha * text->color.a;
    const int size = text->ResolvedFontSize();
    if (a <= 0 || size <= 0) return;
    // Text may run over its rectangle; a line of margin keeps it from being cut
    // away when the rectangle itself only just leaves the frame.
    const float reach = static_cast<float>(size) + text->outlineWidth + std::fabs(text->shadowOffset.y);
    // With size 20, outline 2 and a shadow offset of -3 the margin is 25 local units on each side.
    // It widens only the visibility test; the command keeps the true rectangle.
    const Vec2 margin{reach, reach};
    if (!Visible(toPixels, min - margin, max + margin)) return;
    DrawCommand& cmd = Next(DrawOp::Text, node);
    PutTransform(cmd.transform, toPixels, changed_);
    Put(cmd.min, min, changed_);
    Put(cmd.max, max, changed_);
    Put(cmd.color, text->color.WithAlpha(a), changed_);
    Put(cmd.text, text->text, changed_);
    Put(cmd.font, text->font, changed_);
    Put(cmd.fontSize, size, changed_);
    Put(cmd.alignment, text->alignment, changed_);
    Put(cmd.wrap, text->wrap, changed_);
    Put(cmd.balance, text->balance, changed_);
    Put(cmd.underline, text->underline, changed_);
    Put(cmd.lineSpacing, text->lineSpacing, changed_);
    // An outline with no width or no alpha is stored as width 0 and alpha 0, so altering the width
    // of a transparent outline does not report a change.
    const float outline = text->outlineColor.a > 0 && text->outlineWidth > 0 ? text->outlineWidth : 0.0f;
    Put(cmd.outlineWidth, outline, changed_);
    Put(cmd.outlineColor, text->outlineColor.WithAlpha(outline > 0 ? a * text->outlineColor.a : 0), changed_);
    Put(cmd.shadowColor, text->shadowColor.WithAlpha(a * text->shadowColor.a), changed_);
    Put(cmd.shadowOffset, text->shadowOffset, changed_);
}

} // namespace engine

namespace engine {

void DrawListBuilder::EmitParticles(const Node& node, const Affine2& toPixels, float alpha) {
    const ParticleEmitter* emitter = Enabled<ParticleEmitter>(node);
    if (!emitter) return;
    for (const Particle& p : emitter->Particles()) {
        const float a = alpha * p.color.a;
        // Written as a negated comparison so that a NaN size is skipped as well.
        if (a <= 0 || !(p.size > 0)) continue;
        const Vec2 half{p.size * 0.5f, p.size * 0.5f};
        // Particle positions are relative to the node's pivot, and the square is centred on them;
        // the node's own size plays no part.
        const Vec2 min = p.position - half, max = p.position + half;
        if (!Visible(toPixels, min, max)) continue;
        DrawCommand& cmd = Next(DrawOp::Particle, node);
        PutTransform(cmd.transform, toPixels, changed_);
        Put(cmd.min, min, changed_);
        Put(cmd.max, max, changed_);
        Put(cmd.color, p.color.WithAlpha(a), changed_);
        Put(cmd.sprite, emitter->sprite, changed_);
        // These three are reset because the slot may have held an Image command with other values.
        Put(cmd.fillMethod, FillMethod::None, changed_);
        Put(cmd.fillAmount, 1.0f, changed_);
        Put(cmd.preserveAspect, false, changed_);
    }
}

} // namespace engine
