// ViewLayer: one stretched node under the root, kept first so views draw under the popups.
#include "game/views/ViewLayer.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace {
constexpr const char* kViewLayerName = "Views";
}

engine::Node& ViewLayer(engine::Scene& scene) {
    engine::Node& root = scene.Root();
    if (engine::Node* layer = root.FindChild(kViewLayerName)) return *layer;
    engine::Node& layer = root.CreateChild(kViewLayerName);
    layer.Rect().StretchToParent();
    layer.SetAsFirstSibling();
    return layer;
}
