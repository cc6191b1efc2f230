// ViewLayer: the node every full-screen view hangs under, drawn below the popups and the screen lock.
#pragma once

namespace engine {
class Node;
class Scene;
} // namespace engine

// Made on first use as the first child of the scene's root, so the views a scene builds
// after its popups and screen lock are still drawn beneath them.
engine::Node& ViewLayer(engine::Scene& scene);
