// TouchArea: the child's rectangle grown round its parent's middle to the smallest side a finger needs.
#include "game/views/TouchArea.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"

TouchArea& TouchArea::Add(engine::Node& button, const std::string& name) {
    engine::Node& node = button.CreateChild(name);
    node.Rect().StretchToParent();
    auto& image = node.AddComponent<engine::Image>();
    image.color = {1, 1, 1, 0};
    image.raycastTarget = true;
    auto& area = node.AddComponent<TouchArea>();
    area.Fit();
    return area;
}

void TouchArea::Fit() {
    const engine::Node* button = GetNode().Parent();
    if (!button) return;
    // The smallest side counts on the canvas: a button in a scaled-down bar needs more of its own units.
    const engine::Affine2 toCanvas = button->LocalToWorld();
    const float sx = std::hypot(toCanvas.a, toCanvas.b), sy = std::hypot(toCanvas.c, toCanvas.d);
    if (sx <= 0 || sy <= 0) return;
    const engine::Vec2 size = button->Size();
    const engine::Vec2 grow{std::max(0.0f, kMinSide / sx - size.x), std::max(0.0f, kMinSide / sy - size.y)};
    if (GetNode().Rect().sizeDelta.x != grow.x || GetNode().Rect().sizeDelta.y != grow.y) {
        GetNode().Rect().sizeDelta = grow;
    }
}
