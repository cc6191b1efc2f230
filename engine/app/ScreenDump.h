// ScreenDump: the screen as data: every active node with its path, rectangle, text and whether it takes touches.
#pragma once

#include <cstdint>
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
// One drawn line of a text: its bytes in the text and its box.
struct ScreenTextLine {
    uint32_t begin = 0;
    uint32_t end = 0;
    Vec2 min;
    Vec2 size;
};

// How an enabled Text is laid out: the size it is drawn at, the size its style asks
// for (fontSize, or maxSize under best fit), and its lines as the font engine breaks
// them (none without a measurer that can tell). `visible` is false when nothing of it
// shows (faded out, transparent, empty or at size 0); `covered` when a touch at its
// middle lands on something drawn over it (the tint of a popup above it).
struct ScreenText {
    int size = 0;
    int styleSize = 0;
    bool visible = false;
    bool covered = false;
    std::vector<ScreenTextLine> lines;
};

struct ScreenNode {
    const Node* node = nullptr;
    std::string path; // names from below the root, "/" between; "Name[2]" for the third of same-named siblings
    Vec2 min;         // top-left corner of the on-screen bounding box
    Vec2 size;
    std::optional<std::string> text;
    bool touchable = false;           // a pointer target that no canvas group hides from the pointer
    float alpha = 1;                  // the canvas groups' opacity over it
    std::optional<ScreenText> layout; // for a node with an enabled Text
    bool control = false;             // handles taps or drags itself (a button, a tile, a blocker)
    bool shaped = false;              // a raycast filter narrows its area (a hexagon inside the rectangle)
    // For a touchable node or a control: whether a touch at its middle reaches it (the
    // event system's hit lands on it or on a node inside it), as a player's would.
    bool reachable = false;
    // The window the masks above it leave it (a scrolled list's viewport), in the same
    // units; with no mask above, a window without bounds. What lies outside it is
    // neither drawn nor touched.
    Vec2 clipMin{-1e9f, -1e9f};
    Vec2 clipSize{2e9f, 2e9f};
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
    //  "nodes": [{"path", "name", "x", "y", "w", "h", ["text"], "touchable", "alpha", "control", "reachable",
    //             ["fontSize", "styleSize", "covered", "lines": [{"x", "y", "w", "h", "begin", "end"}, ...]]},
    //            ...]}
    static std::string ToJson(Scene& scene);
    // False, with the reason, when the file cannot be written.
    static bool Write(Scene& scene, const std::filesystem::path& file, std::string& error);
};

} // namespace engine
