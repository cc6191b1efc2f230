// LayoutCheck: pairs of nodes compared box by box; the board's hexagons and full-screen blockers by rules of their own.
#include "tests/screens/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

namespace layoutcheck {
namespace {

using engine::ScreenNode;
using engine::Vec2;

struct Box {
    Vec2 min, max;
};

Box BoxOf(Vec2 min, Vec2 size) { return {min, {min.x + size.x, min.y + size.y}}; }
Box BoxOf(const ScreenNode& node) { return BoxOf(node.min, node.size); }
// The window a scrolled list's mask leaves a node: what lies outside is not seen or touched.
Box ClipOf(const ScreenNode& node) { return BoxOf(node.clipMin, node.clipSize); }
Box Cut(const Box& box, const Box& window) {
    return {{std::max(box.min.x, window.min.x), std::max(box.min.y, window.min.y)},
            {std::min(box.max.x, window.max.x), std::min(box.max.y, window.max.y)}};
}
bool Empty(const Box& box) { return box.max.x <= box.min.x || box.max.y <= box.min.y; }

// How far two boxes overlap on each axis (negative: apart).
Vec2 Overlap(const Box& a, const Box& b) {
    return {std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x),
            std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y)};
}
bool Overlaps(const Box& a, const Box& b, float slack) {
    const Vec2 o = Overlap(a, b);
    return o.x > slack && o.y > slack;
}
// How far `inner` sticks out of `outer` at its worst side (0 or less: inside).
float Outside(const Box& inner, const Box& outer) {
    return std::max(
        {outer.min.x - inner.min.x, outer.min.y - inner.min.y, inner.max.x - outer.max.x, inner.max.y - outer.max.y});
}

bool Inside(const std::string& path, const std::string& ancestor) {
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}
bool Related(const ScreenNode& a, const ScreenNode& b) {
    return a.path == b.path || Inside(a.path, b.path) || Inside(b.path, a.path);
}

std::string Units(float value) {
    char out[32];
    std::snprintf(out, sizeof out, "%.0f", static_cast<double>(value));
    return out;
}

class Checker {
public:
    explicit Checker(const Snapshot& s) : s_(s), canvas_{{0, 0}, s.canvas} {}

    std::vector<Finding> Run() {
        for (const ScreenNode& node : s_.nodes) {
            if (IsText(node)) texts_.push_back(&node);
            if (IsControl(node)) controls_.push_back(&node);
        }
        // Where each control takes touches: its own rectangle when it is a target, and
        // the targets inside it that hand their touches to it (a clear touch area round
        // small art), not those inside a control of their own.
        for (const ScreenNode* control : controls_) {
            std::optional<Box> area;
            if (control->touchable) area = BoxOf(*control);
            for (const ScreenNode& node : s_.nodes) {
                if (!node.touchable || node.control || !Inside(node.path, control->path)) continue;
                bool own = true;
                for (const ScreenNode& other : s_.nodes) {
                    if (other.control && Inside(other.path, control->path) && Inside(node.path, other.path))
                        own = false;
                }
                if (!own) continue;
                const Box b = BoxOf(node);
                area = area ? Box{{std::min(area->min.x, b.min.x), std::min(area->min.y, b.min.y)},
                                  {std::max(area->max.x, b.max.x), std::max(area->max.y, b.max.y)}}
                            : b;
            }
            touch_[control] = area.value_or(BoxOf(*control));
            seen_[control] = Cut(touch_[control], ClipOf(*control));
        }
        for (const ScreenNode* text : texts_) CheckText(*text);
        for (size_t i = 0; i < texts_.size(); ++i) {
            for (size_t j = i + 1; j < texts_.size(); ++j) CheckTextPair(*texts_[i], *texts_[j]);
            for (const ScreenNode* control : controls_) CheckTextOverControl(*texts_[i], *control);
        }
        for (size_t i = 0; i < controls_.size(); ++i) {
            CheckTouchSize(*controls_[i]);
            for (size_t j = i + 1; j < controls_.size(); ++j) CheckControlPair(*controls_[i], *controls_[j]);
        }
        CheckGroups();
        return std::move(out_);
    }

private:
    // A text the player sees: drawn, and with some of it on the canvas.
    bool IsText(const ScreenNode& node) const {
        if (!node.layout || !node.layout->visible || node.layout->covered || node.alpha <= 0.01f ||
            node.layout->lines.empty()) {
            return false;
        }
        for (const auto& line : node.layout->lines) {
            if (Overlaps(Seen(node, line), canvas_, 0)) return true;
        }
        return false;
    }
    // A line as far as its mask lets it show.
    static Box Seen(const ScreenNode& text, const engine::ScreenTextLine& line) {
        return Cut(BoxOf(line.min, line.size), ClipOf(text));
    }
    // A control a touch reaches, that is not a blocker over (nearly) the whole canvas.
    bool IsControl(const ScreenNode& node) const {
        if (!node.control || !node.reachable || node.alpha <= 0.01f || Empty(Cut(BoxOf(node), ClipOf(node)))) {
            return false;
        }
        return !(node.size.x >= 0.9f * s_.canvas.x && node.size.y >= 0.9f * s_.canvas.y);
    }

    void Add(const std::string& rule, const ScreenNode& a, const ScreenNode* b, const std::string& detail) {
        std::string key = rule + " " + s_.screen + " " + s_.shape + " " + s_.language + " " + a.path;
        if (b) key += " | " + b->path;
        out_.push_back({std::move(key), detail});
    }

    void CheckText(const ScreenNode& text) {
        const auto& layout = *text.layout;
        const Box box = BoxOf(text);
        float outOfBox = 0, outOfCanvas = 0;
        for (const auto& line : layout.lines) {
            const Box drawn = BoxOf(line.min, line.size);
            outOfBox = std::max(outOfBox, Outside(drawn, box));
            outOfCanvas = std::max(outOfCanvas, Outside(drawn, canvas_));
        }
        if (outOfBox > kSlack) Add("text-outside-box", text, nullptr, "a line runs " + Units(outOfBox) + " units out");
        if (outOfCanvas > kSlack) {
            Add("text-off-canvas", text, nullptr, "a line runs " + Units(outOfCanvas) + " units off the canvas");
        }
        if (layout.styleSize > 0 &&
            static_cast<float>(layout.size) < kMinShrink * static_cast<float>(layout.styleSize)) {
            Add("text-shrunk", text, nullptr,
                "drawn at " + std::to_string(layout.size) + " of its style's " + std::to_string(layout.styleSize));
        }
        CheckLoneWord(text);
    }

    void CheckLoneWord(const ScreenNode& text) {
        // Japanese has no spaces between words; a text without spaces has no words to balance.
        if (s_.language == "ja" || !text.text || text.text->find(' ') == std::string::npos) return;
        const auto& lines = text.layout->lines;
        if (lines.size() < 2) return;
        const auto words = [&](const engine::ScreenTextLine& line) {
            std::istringstream in(text.text->substr(line.begin, line.end - line.begin));
            int count = 0;
            for (std::string word; in >> word;) ++count;
            return count;
        };
        // Lines a '\n' ends are the writer's choice; only the last line of the paragraph counts.
        const auto& last = lines.back();
        const size_t paragraph = text.text->rfind('\n', last.begin == 0 ? 0 : last.begin - 1);
        if (words(last) != 1) return;
        // Only where a break could avoid it: the word before it, moved down, must fit beside
        // it (its width reckoned from its share of its line's characters).
        const auto& before = lines[lines.size() - 2];
        const std::string previous = text.text->substr(before.begin, before.end - before.begin);
        const size_t cut = previous.find_last_of(' ', previous.find_last_not_of(' '));
        if (cut == std::string::npos) return;
        const float moved = before.size.x * static_cast<float>(Characters(previous.substr(cut))) /
                            static_cast<float>(std::max<size_t>(1, Characters(previous)));
        if (last.size.x + moved > text.size.x + kSlack) return;
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (paragraph != std::string::npos && lines[i].begin <= paragraph) continue;
            if (words(lines[i]) >= 3) {
                Add("lone-word", text, nullptr, "the last line is one word under a line of three or more");
                return;
            }
        }
    }

    // UTF-8 characters, not bytes.
    static size_t Characters(const std::string& text) {
        size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count;
    }

    void CheckTextPair(const ScreenNode& a, const ScreenNode& b) {
        if (Related(a, b)) return;
        for (const auto& la : a.layout->lines) {
            for (const auto& lb : b.layout->lines) {
                const Box x = Seen(a, la), y = Seen(b, lb);
                if (!Empty(x) && !Empty(y) && Overlaps(x, y, kSlack)) {
                    const Vec2 o = Overlap(x, y);
                    Add("text-overlap", a, &b, "lines overlap by " + Units(o.x) + " x " + Units(o.y) + " units");
                    return;
                }
            }
        }
    }

    void CheckTextOverControl(const ScreenNode& text, const ScreenNode& control) {
        // A label inside its button belongs to it; a control inside a text (a link) too.
        if (Related(text, control)) return;
        const Box target = Cut(BoxOf(control), ClipOf(control));
        for (const auto& line : text.layout->lines) {
            const Box seen = Seen(text, line);
            if (!Empty(seen) && Overlaps(seen, target, kSlack)) {
                Add("text-over-button", text, &control, "a line lies over the button");
                return;
            }
        }
    }

    void CheckTouchSize(const ScreenNode& control) {
        const Box& area = touch_.at(&control);
        const Vec2 size{area.max.x - area.min.x, area.max.y - area.min.y};
        if (std::min(size.x, size.y) + 0.5f < kMinTouchSide) {
            Add("touch-size", control, nullptr,
                Units(size.x) + " x " + Units(size.y) + " units to touch, under " + Units(kMinTouchSide));
        }
    }

    // The folder a node sits in, and the one above that.
    static std::string Up(const std::string& path) {
        const size_t at = path.rfind('/');
        return at == std::string::npos ? "" : path.substr(0, at);
    }
    // Hexagons of one board: sockets side by side, or a piece in a socket. A piece lifted
    // into a layer of its own (on its way to a socket) is not compared with the board.
    static bool OneBoard(const ScreenNode& a, const ScreenNode& b) {
        const std::string pa = Up(a.path), pb = Up(b.path);
        return pa == pb || pa == Up(pb) || Up(pa) == pb || (!Up(pa).empty() && Up(pa) == Up(pb));
    }

    void CheckControlPair(const ScreenNode& a, const ScreenNode& b) {
        if (Related(a, b)) return;
        if (a.shaped && b.shaped) {
            if (!OneBoard(a, b)) return;
            // Hexagons: neighbours stand one hexagon's height apart and only touch, and a
            // piece over its own socket (the same middle and size) is one place to touch.
            const Vec2 ca = a.min + a.size * 0.5f, cb = b.min + b.size * 0.5f;
            const float distance = std::hypot(ca.x - cb.x, ca.y - cb.y);
            const float height = std::min(a.size.y, b.size.y);
            const bool stacked = distance < kSlack && std::fabs(a.size.x - b.size.x) < kSlack;
            if (!stacked && distance < 0.95f * height) {
                Add("button-overlap", a, &b, "hexagons " + Units(distance) + " units apart");
            }
            return;
        }
        const Box& ta = seen_.at(&a);
        const Box& tb = seen_.at(&b);
        if (Overlaps(ta, tb, kSlack)) {
            const Vec2 o = Overlap(ta, tb);
            Add("button-overlap", a, &b, "overlap by " + Units(o.x) + " x " + Units(o.y) + " units");
        }
    }

    void CheckGroups() {
        std::map<std::string, const ScreenNode*> byPath;
        for (const ScreenNode* text : texts_) byPath[text->path] = text;
        for (const auto& group : s_.groups) {
            const ScreenNode* first = nullptr;
            for (const std::string& path : group) {
                const auto it = byPath.find(path);
                if (it == byPath.end()) continue;
                const ScreenNode& text = *it->second;
                if (!first) {
                    first = &text;
                } else if (text.layout->size != first->layout->size) {
                    Add("group-sizes", *first, &text,
                        std::to_string(first->layout->size) + " against " + std::to_string(text.layout->size));
                }
            }
        }
    }

    const Snapshot& s_;
    Box canvas_;
    std::vector<const ScreenNode*> texts_, controls_;
    std::map<const ScreenNode*, Box> touch_; // where it takes touches, scrolled into view or not
    std::map<const ScreenNode*, Box> seen_;  // the part of that its mask shows
    std::vector<Finding> out_;
};

} // namespace

std::vector<Finding> Check(const Snapshot& snapshot) { return Checker(snapshot).Run(); }

} // namespace layoutcheck
