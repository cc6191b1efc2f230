// CanvasGroup: the walks up the tree that combine the groups above a node.
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {
namespace {

// The three queries each fold the enabled groups, from the node itself up to the root, into one
// value. The walk has no early exit and caches nothing, so a changed flag or parent counts on the
// next call.
template <typename F>
void ForEachGroup(const Node& node, F&& fn) {
    for (const Node* n = &node; n; n = n->Parent()) {
        for (const auto& owned : n->Components()) {
            if (owned->IsDestroyed() || !owned->Enabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(owned.get())) fn(*group);
        }
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1;
    // NaN or infinity counts as 0, since clamp alone would pass NaN on. Alphas 0.5 and 1.5 give
    // 0.5 * 1 = 0.5.
    ForEachGroup(
        node, [&](const CanvasGroup& g) { alpha *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 0.0f; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool allowed = true;
    // One false sticks: a group nearer the node cannot switch back on what one above switched off.
    ForEachGroup(node, [&](const CanvasGroup& g) { allowed &= g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycastsAt(const Node& node) {
    bool blocks = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { blocks &= g.blocksRaycasts; });
    return blocks;
}

} // namespace engine
