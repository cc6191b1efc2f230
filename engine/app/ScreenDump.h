// ScreenDump: the screen as data: every active node with its path, rectangle, text and whether it takes touches.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class Node;
class Scene;

// Positions here are canvas units as a player sees the screen: x from the left edge,
// y from the top edge, the canvas 1080 wide (the scene root's rectangle). The engine's
// world has y up and its origin in the middle; these functions convert.
struct ScreenNode {
    const Node* node = nullptr;
    std::string path; // names from below the root, "/" between; "Name[2]" for the third of same-named siblings
    Vec2 min;         // top-left corner of the on-screen bounding box
    Vec2 size;
    std::optional<std::string> text;
    bool touchable = false; // a pointer target that no canvas group hides from the pointer
    float alpha = 1;        // the canvas groups' opacity over it
};

class ScreenDump {
public:
    static Vec2 CanvasSize(Scene& scene);
    static Vec2 CanvasToWorld(Scene& scene, Vec2 canvas);
    static Vec2 WorldToCanvas(Scene& scene, Vec2 world);
    // The middle of a node's rectangle, in canvas units.
    static Vec2 CentreOf(Scene& scene, const Node& node);

    // Every node active in the hierarchy below the root, in drawing order.
    static std::vector<ScreenNode> Collect(Scene& scene);
    // What a script's @NAME means: the first node in drawing order with that name that
    // is active, takes touches, is not faded out by a canvas group, has a rectangle and
    // whose middle is on the canvas and inside every mask above it. Null when none is.
    static const Node* FindTouchTarget(Scene& scene, const std::string& name);

    // {"canvas": {"w", "h"}, "time": seconds of game time, "clock": the local wall clock
    //  ("2026-12-24 08:30:00.000"),
    //  "nodes": [{"path", "name", "x", "y", "w", "h", ["text"], "touchable", "alpha"}, ...]}
    static std::string ToJson(Scene& scene);
    // False, with the reason, when the file cannot be written.
    static bool Write(Scene& scene, const std::filesystem::path& file, std::string& error);
};

} // namespace engine
