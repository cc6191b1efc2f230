// Node: one object of the scene: a name, an active flag, a rectangle, children and components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace engine {

class Scene;

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& GetScene() const { return *scene_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // --- activity
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // --- hierarchy
    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Node* Child(int index) const;
    Node* FindChild(std::string_view name) const; // direct children only
    Node& CreateChild(std::string name);
    // Moves the node under another parent (at the end, or at `index`); keeps its
    // RectTransform values as they are.
    void SetParent(Node& parent, int index = -1);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling(); // "bring to front": drawn last, hit first
    void SetAsFirstSibling();
    bool IsDescendantOf(const Node& other) const;

    // --- rectangle and transform
    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }
    Vec2 Size() const;            // of this node's rectangle
    Affine2 LocalToWorld() const; // derived from the chain of parents
    Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); } // of the pivot
    void SetWorldPosition(Vec2 world);
    // Rectangle corners in local space (pivot at the origin).
    Vec2 LocalMin() const;
    Vec2 LocalMax() const;
    bool ContainsWorldPoint(Vec2 world) const;

    // --- components
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent() const; // this node first, then its parents
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // --- lifetime
    void Destroy(); // queued to the end of the frame
    bool IsDestroyed() const { return destroyed_; }
    std::weak_ptr<void> Lifetime() const { return life_; }

private:
    friend class Scene;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void DetachFromParent(std::unique_ptr<Node>& holder);

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rect_;
    std::shared_ptr<char> life_ = std::make_shared<char>();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // true once attached under an active root
    bool destroyed_ = false;
};

template <typename T, typename... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
}

template <typename T>
T* Node::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (auto* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
}

template <typename T>
T* Component::GetComponent() const {
    return node_->GetComponent<T>();
}

template <typename T>
T* Component::GetComponentInParent() const {
    return node_->GetComponentInParent<T>();
}

} // namespace engine
