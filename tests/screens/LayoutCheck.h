// LayoutCheck: what a store reviewer would catch at once, found in a screen dump's nodes and text lines.
#pragma once

#include <string>
#include <vector>

#include "engine/app/ScreenDump.h"

namespace layoutcheck {

// One screen as the check sees it: where it was taken, the canvas, the dump's nodes
// (their `node` pointers are not used) and the scene's sizing groups, each the paths of
// the texts one TextEqualer keeps at one size.
struct Snapshot {
    std::string screen;
    std::string shape;
    std::string language;
    engine::Vec2 canvas;
    std::vector<engine::ScreenNode> nodes;
    std::vector<std::vector<std::string>> groups;
};

// `key` names the rule, the screen, shape and language and the node or two nodes
// ("text-overlap menu phone de Views/A/title | Views/A/subtitle"): stable while the
// fault stays, so a list of known findings can match it. `detail` says by how much.
struct Finding {
    std::string key;
    std::string detail;
};

// Canvas units: 48 dp with the 1080-unit canvas counted as a 411-dp phone.
constexpr float kMinTouchSide = 1080.0f * 48 / 411;
// What a line or a rectangle may stick out or overlap before it counts.
constexpr float kSlack = 2;
// A text drawn below this share of its style's size is shrunk too far.
constexpr float kMinShrink = 0.75f;

// Rules, each a word in the key: text-outside-box, text-off-canvas, text-overlap,
// text-over-button, button-overlap, touch-size, text-shrunk, group-sizes, lone-word.
std::vector<Finding> Check(const Snapshot& snapshot);

} // namespace layoutcheck
