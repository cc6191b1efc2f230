// NodeTweens: getter/setter pairs over the node's rectangle and the components' colours, bound to their owners.
#include "engine/ui/NodeTweens.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// The owner is given at the start; the target is the node, so KillTarget(&node)
// stops every tween on it and on its components.
Tween Bind(Tween tween, Node& node) { return tween.SetTarget(&node); }
// The target is the component's node, but the owner stays the component whose Lifetime() the
// caller passed in.
Tween Bind(Tween tween, Component& component) { return tween.SetTarget(&component.GetNode()); }

} // namespace

// The lambdas capture a bare pointer, so the owner must be this node's own Lifetime(): it ends the
// tween before n can dangle. The other helpers here rely on the same pairing.
Tween MoveTo(Node& node, Vec2 position, float duration) {
    Node* n = &node;
    return Bind(Tween::To(
                    node.Lifetime(), [n] { return n->Rect().anchoredPosition; },
                    [n](Vec2 v) { n->Rect().anchoredPosition = v; }, position, duration),
                node);
}

// Writes x alone, so it can run beside MoveY with its own duration and ease; a MoveTo running at
// the same time would write x too.
Tween MoveX(Node& node, float x, float duration) {
    Node* n = &node;
    return Bind(Tween::To(
                    node.Lifetime(), [n] { return n->Rect().anchoredPosition.x; },
                    [n](float v) { n->Rect().anchoredPosition.x = v; }, x, duration),
                node);
}

Tween MoveY(Node& node, float y, float duration) {
    Node* n = &node;
    return Bind(Tween::To(
                    node.Lifetime(), [n] { return n->Rect().anchoredPosition.y; },
                    [n](float v) { n->Rect().anchoredPosition.y = v; }, y, duration),
                node);
}

// Each step goes through SetWorldPosition, so the end stays a world point even when the parent
// moves meanwhile.
Tween MoveWorldTo(Node& node, Vec2 world, float duration) {
    Node* n = &node;
    return Bind(Tween::To(
                    node.Lifetime(), [n] { return n->WorldPosition(); }, [n](Vec2 v) { n->SetWorldPosition(v); }, world,
                    duration),
                node);
}

Tween ScaleTo(Node& node, Vec2 scale, float duration) {
    Node* n = &node;
    return Bind(
        Tween::To(
            node.Lifetime(), [n] { return n->Rect().scale; }, [n](Vec2 v) { n->Rect().scale = v; }, scale, duration),
        node);
}

// Both axes end at the same value, so a node scaled (1, 2) loses its proportions.
Tween ScaleTo(Node& node, float scale, float duration) { return ScaleTo(node, Vec2{scale, scale}, duration); }

// The angle has its own tween kind because path decides which way round the node turns.
Tween RotateTo(Node& node, float degrees, float duration, AnglePath path) {
    Node* n = &node;
    return Bind(Tween::Angle(
                    node.Lifetime(), [n] { return n->Rect().angle; }, [n](float v) { n->Rect().angle = v; }, degrees,
                    duration, path),
                node);
}

Tween SizeTo(Node& node, Vec2 sizeDelta, float duration) {
    Node* n = &node;
    return Bind(Tween::To(
                    node.Lifetime(), [n] { return n->Rect().sizeDelta; }, [n](Vec2 v) { n->Rect().sizeDelta = v; },
                    sizeDelta, duration),
                node);
}

// Only color.a changes. stateTint still multiplies it when drawn: alpha 0.5 under a tint alpha of
// 0.5 shows as 0.25.
Tween Fade(Image& image, float alpha, float duration) {
    Image* c = &image;
    return Bind(Tween::Opacity(
                    image.Lifetime(), [c] { return c->color.a; }, [c](float a) { c->color.a = a; }, alpha, duration),
                image);
}

Tween Fade(Text& text, float alpha, float duration) {
    Text* c = &text;
    return Bind(Tween::Opacity(
                    text.Lifetime(), [c] { return c->color.a; }, [c](float a) { c->color.a = a; }, alpha, duration),
                text);
}

// Fades the group's own alpha, so the images and texts below keep their opacities for when it
// fades back in.
Tween Fade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* c = &group;
    return Bind(Tween::Opacity(
                    group.Lifetime(), [c] { return c->alpha; }, [c](float a) { c->alpha = a; }, alpha, duration),
                group);
}

// Writes alpha as well as the colour, so a target with a = 1 brings a faded image back, and a Fade
// running alongside competes for the same channel.
Tween ColorTo(Image& image, Color color, float duration) {
    Image* c = &image;
    return Bind(Tween::To(
                    image.Lifetime(), [c] { return c->color; }, [c](Color v) { c->color = v; }, color, duration),
                image);
}

Tween ColorTo(Text& text, Color color, float duration) {
    Text* c = &text;
    return Bind(Tween::To(
                    text.Lifetime(), [c] { return c->color; }, [c](Color v) { c->color = v; }, color, duration),
                text);
}

Tween FillTo(Image& image, float amount, float duration) {
    Image* c = &image;
    return Bind(Tween::To(
                    image.Lifetime(), [c] { return c->fillAmount; }, [c](float v) { c->SetFillAmount(v); },
                    std::clamp(amount, 0.0f, 1.0f), duration),
                image);
}

} // namespace engine::ui
