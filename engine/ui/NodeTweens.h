// NodeTweens: the tween shortcuts screens use on nodes and their images, texts and groups.
#pragma once

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
class Text;
} // namespace engine

namespace engine::ui {

// Each starts on TweenManager::Current() and returns the handle for the usual
// options (.SetEase(...).OnComplete(...)). Every tween is owned by what it writes
// (the node, or the component for fades and colours), so it dies with it without a
// last write, and its target is the node, so TweenManager::Kill(&node) stops every
// tween these helpers started on that node or on its components.
// Positions are the node's anchoredPosition unless the name says world.

Tween MoveTo(Node& node, Vec2 position, float duration);
Tween MoveX(Node& node, float x, float duration);
Tween MoveY(Node& node, float y, float duration);
// Travels in world space (across parents), keeping the node's anchors.
Tween MoveWorldTo(Node& node, Vec2 world, float duration);
Tween ScaleTo(Node& node, Vec2 scale, float duration);
Tween ScaleTo(Node& node, float scale, float duration);
// Degrees about the view axis, counter-clockwise; Raw turns 0 -> 270 the long way.
Tween RotateTo(Node& node, float degrees, float duration, AnglePath path = AnglePath::Raw);
Tween SizeTo(Node& node, Vec2 sizeDelta, float duration);

// Opacity stays within 0..1 even under an ease that overshoots.
Tween Fade(Image& image, float alpha, float duration);
Tween Fade(Text& text, float alpha, float duration);
Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween ColorTo(Image& image, Color color, float duration);
Tween ColorTo(Text& text, Color color, float duration);
Tween FillTo(Image& image, float amount, float duration);

} // namespace engine::ui
