// ScreenDump: one walk of the tree in drawing order, each rectangle's corners taken to canvas units.
#include "engine/app/ScreenDump.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/OutputFile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {

// Two decimals are finer than any pixel and keep the file readable.
double Round(float value) { return std::round(static_cast<double>(value) * 100) / 100; }

// Takes the first live, enabled Text in component order. A node whose Text is disabled yields
// null, so Walk gives it neither text nor layout.
const Text* TextOf(const Node& node) {
    for (const auto& c : node.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (const auto* text = dynamic_cast<const Text*>(c.get())) return text;
    }
    return nullptr;
}

bool HasMask(const Node& node) {
    for (const auto& c : node.Components()) {
        if (!c->IsDestroyed() && c->Enabled() && dynamic_cast<const Mask*>(c.get())) return true;
    }
    return false;
}

// Being a pointer target is not enough: a canvas group that lets the pointer through takes the
// node out as well.
bool Touchable(const Node& node) { return Raycaster::IsTarget(node) && CanvasGroup::BlocksRaycastsAt(node); }

// One enabled handler of the four kinds is enough. Walk still combines the answer with the canvas
// group check before it calls the node a control.
bool HandlesPointer(const Node& node) {
    for (const auto& c : node.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        const Component* p = c.get();
        if (dynamic_cast<const IPointerClickHandler*>(p) || dynamic_cast<const IPointerDownHandler*>(p) ||
            dynamic_cast<const IPointerUpHandler*>(p) || dynamic_cast<const IBeginDragHandler*>(p)) {
            return true;
        }
    }
    return false;
}

bool HasFilter(const Node& node) {
    for (const auto& c : node.Components()) {
        if (!c->IsDestroyed() && c->Enabled() && dynamic_cast<const IRaycastFilter*>(c.get())) return true;
    }
    return false;
}

// A node counts as inside itself. A null node gives false, so the result of a raycast that hit
// nothing can be passed straight in.
bool IsInside(const Node* node, const Node& ancestor) {
    for (; node; node = node->Parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

// A box given in the node's own units (y up) as it lands on the canvas.
void LocalBox(Scene& scene, const Affine2& toWorld, Vec2 a, Vec2 b, Vec2& min, Vec2& size) {
    // All four corners are transformed because under rotation any of them can become the extreme
    // one: a 100 by 50 box turned by 90 degrees comes out 50 wide and 100 high. Two opposite
    // corners would not be enough at other angles.
    const Vec2 corners[] = {{a.x, a.y}, {b.x, a.y}, {a.x, b.y}, {b.x, b.y}};
    // The infinities make the first corner set both bounds, whatever its sign.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vec2 corner : corners) {
        const Vec2 p = ScreenDump::WorldToCanvas(scene, toWorld.Apply(corner));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    min = lo;
    size = {hi.x - lo.x, hi.y - lo.y};
}

// Returns -1 for left, 0 for centred and 1 for right. LayoutOf hands the same number to the
// measurer and uses it to place the block.
int HorizontalOf(TextAlign align) {
    switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Left:
    case TextAlign::BottomLeft: return -1;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight: return 1;
    default: return 0;
    }
}

// Returns 1 for top and -1 for bottom, since y grows upwards in node units; everything else is 0,
// the middle.
int VerticalOf(TextAlign align) {
    switch (align) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight: return 1;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight: return -1;
    default: return 0;
    }
}

// The text's lines placed in its rectangle as the renderer places the laid-out block:
// by the alignment, the block as wide as its widest line and as tall as its lines.
ScreenText LayoutOf(Scene& scene, const Node& node, const Text& text, float alpha) {
    ScreenText out;
    out.size = text.ResolvedFontSize();
    out.styleSize = text.bestFit ? text.maxSize : text.fontSize;
    // Group opacity and text colour multiply, so 0.5 over a colour alpha of 0.01 gives 0.005 and
    // counts as not visible.
    out.visible = !text.text.empty() && out.size > 0 && alpha * text.color.a > 0.01f;
    TextMeasurer* measurer = TextMeasurer::Current();
    // Leaves the sizes and the visible flag filled in but no lines; a caller must accept a layout
    // with an empty line list.
    if (!measurer || text.text.empty() || out.size <= 0) return out;
    const Vec2 lo = node.LocalMin(), hi = node.LocalMax();
    const int horizontal = HorizontalOf(text.alignment);
    // A width of 0 is passed when the text does not wrap; otherwise the rectangle's own width is
    // the limit.
    const std::vector<MeasuredLine> lines = measurer->LayOutLines(
        text.font, out.size, text.text, text.wrap ? hi.x - lo.x : 0.0f, text.lineSpacing, horizontal, text.balance);
    float width = 0, height = 0;
    for (const MeasuredLine& line : lines) {
        width = std::max(width, line.min.x + line.size.x);
        height = std::max(height, line.min.y + line.size.y);
    }
    // With a rectangle from -100 to 100 and a block 60 wide, left is -100 for left alignment, 40
    // for right and -30 for centred.
    const float left = horizontal < 0 ? lo.x : horizontal > 0 ? hi.x - width : (lo.x + hi.x - width) * 0.5f;
    const int vertical = VerticalOf(text.alignment);
    // This is the block's upper edge, with y up. For a rectangle from -50 to 50 and a block 40
    // high it is 50 at the top, -10 at the bottom and 20 in the middle.
    const float top = vertical > 0 ? hi.y : vertical < 0 ? lo.y + height : (lo.y + hi.y + height) * 0.5f;
    const Affine2 toWorld = node.LocalToWorld();
    for (const MeasuredLine& line : lines) {
        ScreenTextLine drawn;
        drawn.begin = line.begin;
        drawn.end = line.end;
        // Line offsets count down from the block's top while node units go up, hence the
        // subtraction. With top at 20, a line at offset 20 and 20 high spans -20 to 0.
        const Vec2 a{left + line.min.x, top - line.min.y - line.size.y};
        const Vec2 b{left + line.min.x + line.size.x, top - line.min.y};
        LocalBox(scene, toWorld, a, b, drawn.min, drawn.size);
        out.lines.push_back(drawn);
    }
    return out;
}

// An empty rectangle is refused before the raycast. Otherwise the topmost hit at the middle must
// be the node or something below it, so a button stays reachable when its own child takes the
// touch.
bool Reachable(Scene& scene, const Node& node) {
    if (node.Size().x <= 0 || node.Size().y <= 0) return false;
    const Vec2 world = node.LocalToWorld().Apply((node.LocalMin() + node.LocalMax()) * 0.5f);
    return IsInside(Raycaster::TopMost(scene.Root(), world), node);
}

void Bounds(Scene& scene, const Node& node, Vec2& min, Vec2& size) {
    LocalBox(scene, node.LocalToWorld(), node.LocalMin(), node.LocalMax(), min, size);
}

// The part of two boxes (min, size) both cover; an empty one has no size.
void Intersect(Vec2& min, Vec2& size, Vec2 otherMin, Vec2 otherSize) {
    const Vec2 low{std::max(min.x, otherMin.x), std::max(min.y, otherMin.y)};
    const Vec2 high{std::min(min.x + size.x, otherMin.x + otherSize.x),
                    std::min(min.y + size.y, otherMin.y + otherSize.y)};
    min = low;
    // Boxes that do not meet would give a negative extent: 0 to 100 against 150 to 200 yields 100
    // - 150 = -50, which is clamped to 0.
    size = {std::max(0.0f, high.x - low.x), std::max(0.0f, high.y - low.y)};
}

// Adds a parent before its children and siblings in child order, which is the order Collect relies
// on to tell what lies over what. The node passed in gets no entry itself, and the clip window is
// the one its children start with.
void Walk(Scene& scene, const Node& node, const std::string& path, Vec2 clipMin, Vec2 clipSize,
          std::vector<ScreenNode>& out) {
    const auto& children = node.Children();
    for (const auto& owned : children) {
        const Node& child = *owned;
        // Skipping a child here drops its whole subtree too.
        if (!child.ActiveInHierarchy() || child.IsDestroyed()) continue;
        // Counts all siblings of the same name, including inactive and destroyed ones still in the
        // list. Of three named Row, the last stays Row[2] even while the middle one is hidden, and
        // a lone Row gets no index.
        int same = 0, index = 0;
        for (const auto& sibling : children) {
            if (sibling->Name() != child.Name()) continue;
            if (sibling.get() == &child) index = same;
            ++same;
        }
        std::string name = child.Name();
        if (same > 1) {
            // Appended piece by piece: g++ 12 warns (-Wrestrict, falsely) on "[" + std::string.
            name += '[';
            name += std::to_string(index);
            name += ']';
        }
        ScreenNode entry;
        entry.node = &child;
        entry.path = path.empty() ? name : path + "/" + name;
        Bounds(scene, child, entry.min, entry.size);
        entry.touchable = Touchable(child);
        entry.alpha = CanvasGroup::EffectiveAlpha(child);
        if (const Text* text = TextOf(child)) {
            entry.text = text->text;
            entry.layout = LayoutOf(scene, child, *text, entry.alpha);
        }
        entry.control = HandlesPointer(child) && CanvasGroup::BlocksRaycastsAt(child);
        entry.shaped = HasFilter(child);
        // The raycast is made just for nodes that could take a touch; for the others reachable
        // keeps its default of false.
        if (entry.touchable || entry.control) entry.reachable = Reachable(scene, child);
        entry.clipMin = clipMin;
        entry.clipSize = clipSize;
        // A node's own mask narrows the window for its children, not the one recorded in its own
        // entry.
        Vec2 innerMin = clipMin, innerSize = clipSize;
        if (HasMask(child)) Intersect(innerMin, innerSize, entry.min, entry.size);
        // Copied before the entry is moved into the list, because the recursion below still needs
        // the path. A reference into the list would not do, as the recursion can make it
        // reallocate.
        const std::string childPath = entry.path;
        out.push_back(std::move(entry));
        Walk(scene, child, childPath, innerMin, innerSize, out);
    }
}

} // namespace

Vec2 ScreenDump::CanvasSize(Scene& scene) { return scene.Root().Size(); }

// Goes through the root's local rectangle, measuring y down from its top. For a root from (-540,
// -960) to (540, 960), canvas (0, 0) becomes local (-540, 960) and canvas (540, 960) becomes (0,
// 0), before the root's transform is applied.
Vec2 ScreenDump::CanvasToWorld(Scene& scene, Vec2 canvas) {
    const Node& root = scene.Root();
    const Vec2 min = root.LocalMin(), max = root.LocalMax();
    return root.LocalToWorld().Apply({min.x + canvas.x, max.y - canvas.y});
}

// The exact reverse of CanvasToWorld: the root's transform is undone first, then y is flipped.
// Change the two together.
Vec2 ScreenDump::WorldToCanvas(Scene& scene, Vec2 world) {
    const Node& root = scene.Root();
    const Vec2 min = root.LocalMin(), max = root.LocalMax();
    const Vec2 local = root.WorldToLocal().Apply(world);
    return {local.x - min.x, max.y - local.y};
}

Vec2 ScreenDump::CentreOf(Scene& scene, const Node& node) {
    return WorldToCanvas(scene, node.LocalToWorld().Apply((node.LocalMin() + node.LocalMax()) * 0.5f));
}

// Entries hold plain pointers into the tree, so the list must be used before nodes are removed.
std::vector<ScreenNode> ScreenDump::Collect(Scene& scene) {
    std::vector<ScreenNode> out;
    // A default entry is made only to borrow its window without bounds, so the walk starts with
    // the same values that mean no mask above.
    const ScreenNode unbounded;
    Walk(scene, scene.Root(), "", unbounded.clipMin, unbounded.clipSize, out);
    // A text is covered when the touch at its middle goes to something drawn after it
    // that is neither round it nor inside it.
    std::unordered_map<const Node*, size_t> order;
    // The position in the list doubles as drawing order, which lets a hit node be compared with
    // the text's index below.
    for (size_t i = 0; i < out.size(); ++i) order[out[i].node] = i;
    for (size_t i = 0; i < out.size(); ++i) {
        ScreenNode& entry = out[i];
        if (!entry.layout) continue;
        const Node& node = *entry.node;
        const Vec2 world = node.LocalToWorld().Apply((node.LocalMin() + node.LocalMax()) * 0.5f);
        const Node* hit = Raycaster::TopMost(scene.Root(), world);
        // No hit means nothing takes touches there. A hit on an ancestor is the usual label on a
        // button, and one on a descendant belongs to the text's node itself; none of these count
        // as covering.
        if (!hit || IsInside(&node, *hit) || IsInside(hit, node)) continue;
        const auto at = order.find(hit);
        // A hit with a smaller index was drawn earlier, so the touch merely passed through the
        // text to something behind it. A hit that has no entry is not counted either.
        entry.layout->covered = at != order.end() && at->second > i;
    }
    return out;
}

// Looks at candidates in drawing order and returns the first that passes. The reachable flag is
// not consulted, so a target with something drawn over it can still be returned. The pointer
// refers to the scene's node, not to the temporary list.
const Node* ScreenDump::FindTouchTarget(Scene& scene, const std::string& name) {
    const Vec2 canvas = CanvasSize(scene);
    for (const ScreenNode& entry : Collect(scene)) {
        const Node& node = *entry.node;
        if (node.Name() != name || !entry.touchable || entry.alpha <= 0) continue;
        if (entry.size.x <= 0 || entry.size.y <= 0) continue;
        const Vec2 centre = CentreOf(scene, node);
        // Points exactly on the canvas edge still count as on it.
        if (centre.x < 0 || centre.y < 0 || centre.x > canvas.x || centre.y > canvas.y) continue;
        const Vec2 world = CanvasToWorld(scene, centre);
        bool clipped = false;
        // Starts at the parent, so a mask on the node itself does not matter, and stops at the
        // first mask that leaves the middle out.
        for (const Node* up = node.Parent(); up && !clipped; up = up->Parent()) {
            clipped = HasMask(*up) && !Raycaster::Contains(*up, world);
        }
        if (!clipped) return &node;
    }
    return nullptr;
}

// The outer object is assembled by hand and each node is dumped separately, which is what keeps
// one node to a line. The ordered JSON type keeps keys in the order they are set here.
std::string ScreenDump::ToJson(Scene& scene) {
    // One node a line, so a dump reads, greps and diffs well.
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace; // a broken byte must not stop a dump
    const Vec2 canvas = CanvasSize(scene);
    const nlohmann::ordered_json size = {{"w", Round(canvas.x)}, {"h", Round(canvas.y)}};
    std::string out = "{\n\"canvas\": " + size.dump() + ",\n";
    // Rounded to milliseconds: 12.34567 is written as 12.346.
    out += "\"time\": " + nlohmann::json(std::round(scene.Time().time * 1000) / 1000).dump() + ",\n";
    out += "\"clock\": " + nlohmann::json(LocalClock::Now().ToString()).dump() + ",\n";
    out += "\"nodes\": [";
    bool first = true;
    for (const ScreenNode& entry : Collect(scene)) {
        nlohmann::ordered_json item;
        item["path"] = entry.path;
        item["name"] = entry.node->Name();
        item["x"] = Round(entry.min.x);
        item["y"] = Round(entry.min.y);
        item["w"] = Round(entry.size.x);
        item["h"] = Round(entry.size.y);
        // The key is left out when the node has no enabled Text, while an enabled but empty Text
        // still writes an empty string.
        if (entry.text) item["text"] = *entry.text;
        item["touchable"] = entry.touchable;
        item["alpha"] = Round(entry.alpha);
        item["control"] = entry.control;
        item["reachable"] = entry.reachable;
        if (entry.layout) {
            item["fontSize"] = entry.layout->size;
            item["styleSize"] = entry.layout->styleSize;
            item["covered"] = entry.layout->covered;
            nlohmann::ordered_json lines = nlohmann::ordered_json::array();
            for (const ScreenTextLine& line : entry.layout->lines) {
                lines.push_back({{"x", Round(line.min.x)},
                                 {"y", Round(line.min.y)},
                                 {"w", Round(line.size.x)},
                                 {"h", Round(line.size.y)},
                                 {"begin", line.begin},
                                 {"end", line.end}});
            }
            item["lines"] = std::move(lines);
        }
        // The separator goes before each item, so the last one has no trailing comma and an empty
        // list still closes as valid JSON.
        out += first ? "\n" : ",\n";
        // An indent of -1 puts the item on a single line, and passing false leaves non-ASCII text
        // as UTF-8 instead of escaping it.
        out += item.dump(-1, ' ', false, kReplace);
        first = false;
    }
    out += "\n]\n}\n";
    return out;
}

// The whole text is built before the file is touched. A returned value from WriteOutputFile is the
// reason for a failure; on success error is left as it was.
bool ScreenDump::Write(Scene& scene, const std::filesystem::path& file, std::string& error) {
    const std::string json = ToJson(scene);
    if (auto failure = WriteOutputFile(file, json)) {
        error = *failure;
        return false;
    }
    return true;
}

} // namespace engine
