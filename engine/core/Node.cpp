// Node: hierarchy, activity and the derived transform.
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node& Node::CreateChild(std::string name) {
    auto node = std::make_unique<Node>(*scene_, std::move(name));
    Node& ref = *node;
    node->parent_ = this;
    children_.push_back(std::move(node));
    ref.activeInHierarchy_ = activeInHierarchy_ && ref.activeSelf_;
    // Made under a node that is already torn down (by a handler that still holds
    // it): it goes with that node and never takes part in the scene.
    ref.destroyed_ = destroyed_;
    return ref;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Callbacks may add components or children; walk by index and snapshot the children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (now) {
            scene_->Activate(c);
        } else {
            scene_->Deactivate(c);
        }
        if (activeInHierarchy_ != now) return; // a callback flipped us again; it has done the rest
    }
    std::vector<Node*> kids;
    kids.reserve(children_.size());
    for (auto& child : children_) kids.push_back(child.get());
    for (Node* child : kids) child->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::DetachFromParent(std::unique_ptr<Node>& holder) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    holder = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
}

bool Node::IsDescendantOf(const Node& other) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == &other) return true;
    }
    return false;
}

void Node::SetParent(Node& parent, int index) {
    if (&parent == parent_ && index < 0) return;
    if (&parent == this || parent.IsDescendantOf(*this) || !parent_) return; // no cycles, no moving the root
    // A destroyed node is on its way out (and may already be out of the tree);
    // moving it, or anything under one, would bring it back half torn down.
    if (destroyed_ || parent.destroyed_ || parent.scene_ != scene_) {
        Log::Error("Node: '" + name_ + "' not moved under '" + parent.name_ +
                   "': " + (parent.scene_ != scene_ ? "another scene's node" : "destroyed"));
        return;
    }
    std::unique_ptr<Node> self;
    DetachFromParent(self);
    auto& siblings = parent.children_;
    const auto at = (index < 0 || index > static_cast<int>(siblings.size())) ? siblings.end()
                                                                             : siblings.begin() + index;
    siblings.insert(at, std::move(self));
    parent_ = &parent;
    UpdateActiveInHierarchy(parent.activeInHierarchy_);
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto self = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->ChildCount() - 1);
}

void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Vec2 Node::Size() const {
    if (!parent_) return rect_.sizeDelta;
    return rect_.Size(parent_->Size());
}

Affine2 Node::LocalToWorld() const {
    if (!parent_)
        return Affine2::Translation(rect_.anchoredPosition) * Affine2::Rotation(rect_.angle) *
               Affine2::Scale(rect_.scale);
    return parent_->LocalToWorld() * rect_.LocalMatrix(parent_->Size(), parent_->rect_.pivot);
}

void Node::SetWorldPosition(Vec2 world) {
    const Vec2 current = WorldPosition();
    const Affine2 parentToWorld = parent_ ? parent_->LocalToWorld() : Affine2{};
    // Move by the difference expressed in the parent's space, so anchors stay as they are.
    const Vec2 delta = parentToWorld.Inverse().ApplyVector(world - current);
    rect_.anchoredPosition += delta;
}

Vec2 Node::LocalMin() const {
    const Vec2 s = Size();
    return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y};
}

Vec2 Node::LocalMax() const {
    const Vec2 s = Size();
    return {(1 - rect_.pivot.x) * s.x, (1 - rect_.pivot.y) * s.y};
}

bool Node::ContainsWorldPoint(Vec2 world) const {
    const Vec2 p = WorldToLocal().Apply(world);
    const Vec2 lo = LocalMin(), hi = LocalMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.node_ = this;
    components_.push_back(std::move(component));
    if (destroyed_) {
        // Never registered, so nothing of the scene points at it once the node is freed.
        Log::Error("Node: component added to '" + name_ + "', which is destroyed; it never runs");
        c.destroyed_ = true;
        c.life_.reset();
        return;
    }
    scene_->Register(c);
    if (activeInHierarchy_) scene_->Activate(c);
}

void Node::Destroy() { scene_->QueueDestroy(*this); }

} // namespace engine
