// Scene: component registry, frame phases, application events and the destroy queue.
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {
namespace {
// Scenes alive, oldest first; the newest is the current one. A stack rather than
// one pointer so that a test can make a scene inside another test's scene.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
uint64_t gNextSerial = 1;

} // namespace

Scene::CallbackScope::CallbackScope(Scene& scene) : scene_(scene) { ++scene_.dispatchDepth_; }

Scene::CallbackScope::~CallbackScope() {
    if (--scene_.dispatchDepth_ == 0) scene_.FreeGraveyard();
}

void Scene::FreeGraveyard() {
    // A destructor may destroy more (a component's C++ destructor letting go of
    // a node it made); open a scope so that lands here too, and loop.
    while (!deadNodes_.empty() || !deadComponents_.empty()) {
        ++dispatchDepth_;
        auto nodes = std::move(deadNodes_);
        auto components = std::move(deadComponents_);
        deadNodes_.clear();
        deadComponents_.clear();
        components.clear();
        nodes.clear();
        --dispatchDepth_;
    }
}

Scene::Scene() : serial_(gNextSerial++), root_(std::make_unique<Node>(*this, "(root)")) {
    root_->activeInHierarchy_ = true;
    LiveScenes().push_back(this);
}

Scene::~Scene() {
    // Tear down like a destroy of the root's children, so every component gets
    // OnDisable and OnDestroy while the rest of the scene still exists. Nothing
    // is freed before the tree goes as a whole, so an OnDestroy may still reach
    // (or destroy) a sibling.
    ++dispatchDepth_;
    DestroyChildren(*root_);
    for (size_t i = 0; i < root_->components_.size(); ++i) {
        Component& c = *root_->components_[i];
        if (c.live_) Deactivate(c);
    }
    for (size_t i = 0; i < root_->components_.size(); ++i) {
        Component& c = *root_->components_[i];
        c.destroyed_ = true;
        c.OnDestroy();
        Unregister(c);
    }
    routines_.StopEverything();
    root_.reset();
    deadNodes_.clear();
    deadComponents_.clear();
    std::erase(LiveScenes(), this);
}

Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

Node& Scene::CreateNode(std::string name, Node* parent) {
    return (parent ? *parent : *root_).CreateChild(std::move(name));
}

void Scene::Register(Component& component) {
    component.registryIndex_ = components_.size();
    components_.push_back(&component);
    ++liveComponents_;
}

void Scene::Unregister(Component& component) {
    if (component.registryIndex_ < components_.size() && components_[component.registryIndex_] == &component) {
        components_[component.registryIndex_] = nullptr;
        --liveComponents_;
        needsCompact_ = true;
    }
    std::erase(pendingStart_, &component);
}

void Scene::Activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have disabled or destroyed the component or its node.
        if (c.destroyed_ || !c.node_->ActiveInHierarchy()) return;
    }
    if (!c.enabled_ || c.live_) return;
    c.live_ = true;
    if (!c.started_) pendingStart_.push_back(&c);
    c.OnEnable();
}

void Scene::Deactivate(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    routines_.StopAll(&c);
    c.OnDisable();
}

void Scene::BeginFrame(float deltaTime) {
    time_.deltaTime = deltaTime;
    time_.time += deltaTime;
    ++time_.frameCount;
    routines_.BeginFrame(time_.time, time_.frameCount);
    // A request this frame serves is done; one for later stands.
    if (wakeAt_ <= time_.time + 1e-9) wakeAt_ = std::numeric_limits<double>::infinity();
}

double Scene::SecondsUntilDue() const {
    if (!pendingStart_.empty()) return 0;
    const double requested = std::max(0.0, wakeAt_ - time_.time);
    return std::min(requested, routines_.SecondsUntilDue());
}

void Scene::Update() {
    CallbackScope scope(*this);
    // Start, once, before the first Update; components made by a Start start too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->started_ || !c->live_) continue; // a disabled one is queued again when it goes live
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();

    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->started_) c->Update();
    }
    routines_.ResumeFrame();
}

void Scene::LateUpdate() {
    CallbackScope scope(*this);
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->live_ && c->started_) c->LateUpdate();
    }
}

void Scene::EndFrame() {
    CallbackScope scope(*this);
    routines_.ResumeEndOfFrame();
    FlushDestroyQueue();
}

template <typename F>
void Scene::ForEachLive(F&& fn) {
    CallbackScope scope(*this);
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && !c->destroyed_ && c->node_->ActiveInHierarchy()) fn(*c);
    }
}

void Scene::SendApplicationPause(bool paused) {
    ForEachLive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::SendApplicationFocus(bool focused) {
    ForEachLive([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Scene::SendApplicationQuit() {
    ForEachLive([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::QueueDestroy(Node& node) {
    if (node.destroyed_ || &node == root_.get()) return;
    destroyNodes_.emplace_back(&node, node.life_);
}

void Scene::QueueDestroy(Component& component) {
    if (component.destroyed_) return;
    destroyComponents_.emplace_back(&component, component.life_);
}

void Scene::DestroyChildren(Node& node) {
    // A snapshot, since an OnDisable or OnDestroy may reparent or destroy a sibling. It
    // lives on one stack of the scene that the nested walks share, so tearing a board
    // down allocates nothing once the stack has grown.
    const size_t begin = walkStack_.size();
    for (const auto& child : node.children_) walkStack_.push_back(child.get());
    const size_t end = walkStack_.size();
    for (size_t i = begin; i < end; ++i) {
        Node* child = walkStack_[i];
        if (child->parent_ == &node) DestroySubtree(*child);
    }
    walkStack_.resize(begin);
}

void Scene::DestroySubtree(Node& node) {
    // Leave the tree the way we entered it, reversed: OnDisable of everything
    // first, then OnDestroy children first, then free.
    node.UpdateActiveInHierarchy(false);
    node.destroyed_ = true;
    DestroyChildren(node);
    for (size_t i = node.components_.size(); i-- > 0;) {
        Component& c = *node.components_[i];
        const bool first = !c.destroyed_;
        c.destroyed_ = true;
        if (first && c.awoken_) c.OnDestroy();
        routines_.StopAll(&c);
        Unregister(c);
        c.life_.reset();
    }
    node.life_.reset();
}

void Scene::DestroyImmediate(Node& node) {
    if (&node == root_.get() || !node.parent_) return;
    if (!node.destroyed_) DestroySubtree(node);
    // Under a node that is being torn down (an OnDestroy destroying a sibling):
    // it goes with that node, which is walking its children right now.
    for (const Node* n = node.parent_; n; n = n->parent_) {
        if (n->destroyed_) return;
    }
    std::unique_ptr<Node> holder;
    node.DetachFromParent(holder);
    if (dispatchDepth_ > 0) deadNodes_.push_back(std::move(holder));
}

void Scene::DestroyImmediate(Component& component) {
    if (component.destroyed_) return;
    Deactivate(component);
    component.destroyed_ = true;
    if (component.awoken_) component.OnDestroy();
    routines_.StopAll(&component);
    Unregister(component);
    component.life_.reset();
    // On a node being torn down, which walks its components right now: it goes with the node.
    if (component.node_->destroyed_) return;
    auto& list = component.node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> holder = std::move(*it);
    list.erase(it);
    if (dispatchDepth_ > 0) deadComponents_.push_back(std::move(holder));
}

void Scene::FlushDestroyQueue() {
    CallbackScope scope(*this);
    // OnDestroy may queue more destruction; keep going until the queue is empty.
    while (!destroyComponents_.empty() || !destroyNodes_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& [c, life] : components) {
            if (!life.expired()) DestroyImmediate(*c);
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& [n, life] : nodes) {
            if (!life.expired()) DestroyImmediate(*n);
        }
    }
    Compact();
}

void Scene::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    size_t out = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->registryIndex_ = out;
            components_[out++] = c;
        }
    }
    components_.resize(out);
}

} // namespace engine
