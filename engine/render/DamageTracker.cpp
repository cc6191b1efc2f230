// DamageTracker: hashing commands, matching them between frames and merging what changed into few rectangles.
#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// Reduces draw commands to 64-bit hashes and compares this frame's with the last frame's, so that
// only the footprints of added or removed commands need drawing again. Update hashes the list,
// pairs equal hashes between the frames, collects the footprints left without a partner and, if
// the paired commands kept their order, has Merge join them into few rectangles. Each call stores
// its hashes, footprints and view for the next one to compare with, so calls must follow the order
// of the frames.
class Fnv {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void F(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void I(int64_t v) { Bytes(&v, sizeof v); }
    void S(std::string_view s) {
        // The length goes in first so that neighbouring strings can't run together: text "ab" with
        // font "c" feeds different bytes from text "a" with font "bc".
        I(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void C(const Color& c) {
        F(c.r);
        F(c.g);
        F(c.b);
        F(c.a);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

int64_t Area(const PixelRect& r) { return r.Empty() ? 0 : static_cast<int64_t>(r.w) * r.h; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Cut(const PixelRect& r, const PixelRect& view) {
    const int x0 = std::max(r.x, view.x), y0 = std::max(r.y, view.y);
    const int x1 = std::min(r.x + r.w, view.x + view.w), y1 = std::min(r.y + r.h, view.y + view.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// A field added to DrawCommand that changes pixels must be hashed here too; otherwise a change in
// it alone would pair with the old command and leave the old pixels standing.
uint64_t DamageTracker::Hash(const DrawCommand& cmd) {
    // Every field that changes pixels; the node it came from does not.
    Fnv h;
    h.I(static_cast<int>(cmd.op));
    const Affine2& m = cmd.transform;
    for (const float v : {m.a, m.b, m.c, m.d, m.tx, m.ty, cmd.min.x, cmd.min.y, cmd.max.x, cmd.max.y}) h.F(v);
    h.C(cmd.color);
    h.I(cmd.clipX);
    h.I(cmd.clipY);
    h.I(cmd.clipW);
    h.I(cmd.clipH);
    h.S(cmd.sprite);
    h.I(static_cast<int>(cmd.fillMethod));
    h.F(cmd.fillAmount);
    h.I(cmd.preserveAspect);
    h.S(cmd.text);
    h.S(cmd.font);
    h.I(cmd.fontSize);
    h.I(static_cast<int>(cmd.alignment));
    h.I(cmd.wrap);
    h.F(cmd.lineSpacing);
    h.C(cmd.outlineColor);
    h.F(cmd.outlineWidth);
    h.C(cmd.shadowColor);
    h.F(cmd.shadowOffset.x);
    h.F(cmd.shadowOffset.y);
    return h.Value();
}

void DamageTracker::Merge(std::vector<PixelRect>& parts, PixelRect view) {
    // Cutting comes before merging, so that a footprint reaching far outside the view can't
    // inflate a union or its area.
    for (PixelRect& r : parts) r = Cut(r, view);
    std::erase_if(parts, [](const PixelRect& r) { return r.Empty(); });
    // Two parts become one when the rectangle round both wastes at most a small
    // square; the parts of one moving thing (where it was, where it is) do.
    constexpr int64_t kSlack = 64 * 64;
    // The search starts over after each merge because the grown rectangle may now reach parts
    // already compared. It ends because each merge removes one part.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < parts.size() && !merged; ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const PixelRect u = Union(parts[i], parts[j]);
                // Two 100 x 100 squares side by side with a gap of 20 have a union of 22000,
                // within 20000 + 4096, and merge; with a gap of 50 it is 25000 and they stay
                // apart.
                if (parts[i].Intersects(parts[j]) || Area(u) <= Area(parts[i]) + Area(parts[j]) + kSlack) {
                    parts[i] = u;
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (parts.size() > kMaxParts) {
        PixelRect all = parts.front();
        for (const PixelRect& r : parts) all = Union(all, r);
        parts.assign(1, all);
    }
}

bool DamageTracker::Update(const DrawList& list, const std::vector<PixelRect>& footprints, PixelRect view,
                           std::vector<PixelRect>& parts) {
    parts.clear();
    newHashes_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) newHashes_[i] = Hash(list[i]);
    const bool usable = valid_ && view == view_ && footprints.size() == list.size();
    sharedPrefix_ = 0;
    if (usable) {
        while (sharedPrefix_ < hashes_.size() && sharedPrefix_ < newHashes_.size() &&
               hashes_[sharedPrefix_] == newHashes_[sharedPrefix_]) {
            ++sharedPrefix_;
        }
    }

    bool partial = false;
    if (usable) {
        // What both frames have: as many of each command as the smaller count.
        counts_.clear();
        for (const uint64_t h : hashes_) ++counts_[h];
        sharedNew_.clear();
        // Each old command can pair with one new command only. With A A B before and A B C now, A
        // and B pair, C is added, and the pass over the old list finds the second A removed.
        for (size_t i = 0; i < newHashes_.size(); ++i) {
            auto it = counts_.find(newHashes_[i]);
            if (it != counts_.end() && it->second > 0) {
                --it->second;
                sharedNew_.push_back(newHashes_[i]);
            } else {
                parts.push_back(footprints[i]);
            }
        }
        counts_.clear();
        for (const uint64_t h : sharedNew_) ++counts_[h];
        sharedOld_.clear();
        for (size_t i = 0; i < hashes_.size(); ++i) {
            auto it = counts_.find(hashes_[i]);
            if (it != counts_.end() && it->second > 0) {
                --it->second;
                sharedOld_.push_back(hashes_[i]);
            } else {
                // A removed command gives its footprint from the last frame, so whatever it
                // covered is drawn again.
                parts.push_back(footprints_[i]);
            }
        }
        // Overlapping commands look different in another order, even if none was added or removed:
        // A B C becoming B A C fails here, and the whole view is drawn.
        partial = sharedOld_ == sharedNew_;
        if (partial) Merge(parts, view);
    }
    if (!partial) parts.clear();

    hashes_.swap(newHashes_);
    footprints_ = footprints;
    view_ = view;
    valid_ = true;
    return partial;
}

} // namespace engine
