// Raycaster: one walk of the tree in reverse drawing order, carrying the world transform down.
#include "engine/ui/Raycaster.h"

#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct NodeFacts {
    bool target = false;     // catches the pointer
    bool fullScreen = false; // a blocker that covers everything, whatever its rectangle
    bool masks = false;
    bool hidesSubtree = false; // a canvas group that lets pointer events through
    const IRaycastFilter* filter = nullptr;
};

// What a component's type is to the raycast, found with dynamic_cast once per type: a
// pointer move asks every component of the tree, and half a dozen casts each (with their
// type-name comparisons) were a tenth of what a drag cost.
enum Kind : unsigned {
    kImage = 1u << 0,
    kText = 1u << 1,
    kBlocker = 1u << 2,
    kCanvasGroup = 1u << 3,
    kMask = 1u << 4,
    kFilter = 1u << 5,
};

unsigned KindOf(const Component& c) {
    // Keyed by the type's own descriptor; one type seen from two libraries merely gets
    // two entries with the same answer. Only the main thread walks the tree.
    thread_local std::unordered_map<const std::type_info*, unsigned> kinds;
    const std::type_info* type = &typeid(c);
    if (const auto found = kinds.find(type); found != kinds.end()) return found->second;
    unsigned kind = 0;
    if (dynamic_cast<const Image*>(&c)) {
        kind |= kImage;
    } else if (dynamic_cast<const Text*>(&c)) {
        kind |= kText;
    } else if (dynamic_cast<const Blocker*>(&c)) {
        kind |= kBlocker;
    } else if (dynamic_cast<const CanvasGroup*>(&c)) {
        kind |= kCanvasGroup;
    } else if (dynamic_cast<const Mask*>(&c)) {
        kind |= kMask;
    }
    if (dynamic_cast<const IRaycastFilter*>(&c)) kind |= kFilter;
    kinds.emplace(type, kind);
    return kind;
}

NodeFacts Inspect(const Node& node) {
    NodeFacts facts;
    for (const auto& owned : node.Components()) {
        const Component* c = owned.get();
        if (c->IsDestroyed() || !c->Enabled()) continue;
        const unsigned kind = KindOf(*c);
        if (kind == 0) continue;
        if (kind & kImage) {
            facts.target |= static_cast<const Image*>(c)->raycastTarget;
        } else if (kind & kText) {
            facts.target |= static_cast<const Text*>(c)->raycastTarget;
        } else if (kind & kBlocker) {
            facts.target = true;
            facts.fullScreen |= static_cast<const Blocker*>(c)->fullScreen;
        } else if (kind & kCanvasGroup) {
            facts.hidesSubtree |= !static_cast<const CanvasGroup*>(c)->blocksRaycasts;
        } else if (kind & kMask) {
            facts.masks = true;
        }
        // An interface beside the component's own base: a cast that crosses over.
        if (kind & kFilter) facts.filter = dynamic_cast<const IRaycastFilter*>(c);
    }
    return facts;
}

// The point in the node's local space, or nothing when the node is scaled to nothing
// (a popup scaled to 0 before it grows must not catch every touch).
bool LocalPoint(const Affine2& toWorld, Vec2 world, Vec2& local) {
    const float det = toWorld.Determinant();
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    local = toWorld.Inverse().Apply(world);
    return true;
}

bool Inside(const Node& node, Vec2 size, Vec2 local) {
    const Vec2 pivot = node.Rect().pivot;
    const float minX = -pivot.x * size.x, minY = -pivot.y * size.y;
    return local.x >= minX && local.x <= minX + size.x && local.y >= minY && local.y <= minY + size.y;
}

Node* Visit(Node& node, const Affine2& toWorld, Vec2 size, Vec2 world) {
    if (!node.ActiveInHierarchy()) return nullptr;
    const NodeFacts facts = Inspect(node);
    if (facts.hidesSubtree) return nullptr;
    Vec2 local;
    const bool invertible = LocalPoint(toWorld, world, local);
    const bool inside = invertible && Inside(node, size, local);
    if (facts.masks && !inside) return nullptr;

    // Children draw after their parent, the last child last: test them first, last first.
    const auto& children = node.Children();
    for (size_t i = children.size(); i-- > 0;) {
        Node& child = *children[i];
        if (!child.ActiveInHierarchy()) continue;
        const Affine2 childToWorld = toWorld * child.Rect().LocalMatrix(size, node.Rect().pivot);
        if (Node* hit = Visit(child, childToWorld, child.Rect().Size(size), world)) return hit;
    }

    if (!facts.target) return nullptr;
    if (facts.fullScreen) return &node;
    if (!inside) return nullptr;
    if (facts.filter && !facts.filter->IsRaycastLocationValid(local)) return nullptr;
    return &node;
}

} // namespace

Node* Raycaster::TopMost(Node& start, Vec2 world) { return Visit(start, start.LocalToWorld(), start.Size(), world); }

bool Raycaster::IsTarget(const Node& node) { return Inspect(node).target; }

bool Raycaster::Contains(const Node& node, Vec2 world) {
    Vec2 local;
    return LocalPoint(node.LocalToWorld(), world, local) && Inside(node, node.Size(), local);
}

} // namespace engine
