// DamageTracker: which parts of the view a frame must draw again, from this frame's draw list and the last one's.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"

namespace engine {

// A command drawn in both frames, the same in every field, puts the same pixels in
// the same place. So a pixel that no added or removed command touches shows the same
// commands, and if the commands both frames share keep their order, the same picture:
// only the footprints of what was added or removed need drawing again. A change of
// order among the shared ones (a piece brought to the front without moving) or a view
// of another size gives no parts: the caller draws everything.
class DamageTracker {
public:
    // Parts merge while one rectangle round two wastes little; past this many, one
    // rectangle round them all.
    static constexpr size_t kMaxParts = 8;

    // False: draw the whole view. True: `parts` holds what to draw (empty when the
    // picture is the same as the last one). Either way the frame becomes the last one.
    bool Update(const DrawList& list, const std::vector<PixelRect>& footprints, PixelRect view,
                std::vector<PixelRect>& parts);
    // The next frame is drawn whole (the picture was lost, or drawn some other way).
    void Forget() { valid_ = false; }
    // How many commands at the start of the list the last Update's frame shared,
    // field for field, with the frame before it (0 after a first frame).
    size_t SharedPrefix() const { return sharedPrefix_; }

    static uint64_t Hash(const DrawCommand& cmd);
    // Merges rectangles that overlap or lie close; cuts them to the view.
    static void Merge(std::vector<PixelRect>& parts, PixelRect view);

private:
    std::vector<uint64_t> hashes_;
    std::vector<PixelRect> footprints_;
    std::vector<uint64_t> newHashes_;
    std::vector<uint64_t> sharedOld_, sharedNew_;
    std::unordered_map<uint64_t, int> counts_;
    PixelRect view_;
    size_t sharedPrefix_ = 0;
    bool valid_ = false;
};

} // namespace engine
