// Scene: the one tree of nodes, the registry of components in creation order, and the frame phases.
#pragma once

#include <algorithm>
#include <limits>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {

struct FrameTime {
    double time = 0;        // seconds since the scene began
    float deltaTime = 0;    // seconds of the frame being run
    int64_t frameCount = 0; // frames begun so far (the first frame is 1)
};

// A frame runs these phases in order (Application::RunFrame does it):
//   BeginFrame(dt)  time advances;
//   Update()        Start of components that have not started, then Update of
//                   every live component in creation order, then routines;
//   (tweens run here, outside the scene)
//   LateUpdate()    LateUpdate of every live component;
//   EndFrame()      end-of-frame routines, then the destroy queue.
// Components created during a frame get their Start at the next frame's Update.
// Destroy() is queued and flushed last, so nothing is freed while a callback
// that might still use it is on the stack.
//
// While the scene is dispatching (a frame phase, pointer events, a CallbackScope
// anyone may open), DestroyImmediate still runs OnDisable and OnDestroy and takes
// the node out of the tree at once, but the memory is let go only when the
// outermost dispatch is over: a "close" button's click, a tween's callback or a
// routine may tear down the very screen it runs on and carry on to its end.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The newest scene that still lives (what game code reaches).
    static Scene* Current();
    // Unique for every scene of the process, so state kept per scene can tell
    // a new scene from an old one even when it lands at the same address.
    uint64_t Serial() const { return serial_; }

    Node& Root() { return *root_; }
    Node& CreateNode(std::string name, Node* parent = nullptr);

    // Every live component of type T in creation order; only those on active
    // nodes unless includeInactive.
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    template <typename T>
    T* FindFirst(bool includeInactive = false) const;

    RoutineRunner& Routines() { return routines_; }
    // The hand-overs registered for this scene (see Services.h).
    engine::Services& Services() { return services_; }
    const FrameTime& Time() const { return time_; }

    void BeginFrame(float deltaTime);
    // A loop that sleeps while nothing is due (Application::SetIdleWait) runs a frame
    // again by this scene time: what acts on time outside a routine, a tween or an
    // animation that changes the picture asks here (a particle effect, a countdown
    // shown each second). RequestFrame: the next frame.
    void RequestFrameAt(double sceneTime) { wakeAt_ = std::min(wakeAt_, sceneTime); }
    void RequestFrame() { RequestFrameAt(-std::numeric_limits<double>::infinity()); }
    // Scene seconds until something is due: 0 for the next frame (components still to
    // start, a routine waiting for a frame, a request), infinity when nothing is.
    double SecondsUntilDue() const;
    void Update();
    void LateUpdate();
    void EndFrame();

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // At once, with OnDisable and OnDestroy, and out of the tree. Inside a
    // dispatch (see above) the memory is kept until the dispatch is over, so a
    // callback may destroy what it runs on; outside one it is freed here.
    // Nothing can be added to or moved under a destroyed node any more.
    void DestroyImmediate(Node& node);
    void DestroyImmediate(Component& component);
    void FlushDestroyQueue();

    // Marks a stretch in which callbacks run (nested freely). Undone also when a
    // callback throws.
    class CallbackScope {
    public:
        explicit CallbackScope(Scene& scene);
        ~CallbackScope();
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Scene& scene_;
    };
    bool Dispatching() const { return dispatchDepth_ > 0; }

    int ComponentCount() const { return liveComponents_; }

private:
    friend class Node;
    friend class Component;

    void Register(Component& component);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void QueueDestroy(Node& node);
    void QueueDestroy(Component& component);
    void DestroySubtree(Node& node);
    void DestroyChildren(Node& node);
    void Unregister(Component& component);
    void Compact();
    void FreeGraveyard();
    template <typename F>
    void ForEachLive(F&& fn);

    uint64_t serial_;
    // Before the tree, so components can still reach their services while the
    // scene tears down.
    engine::Services services_;
    std::unique_ptr<Node> root_;
    std::vector<Component*> components_; // creation order; null where destroyed
    std::vector<Component*> pendingStart_;
    std::vector<std::pair<Node*, std::weak_ptr<void>>> destroyNodes_;
    std::vector<std::pair<Component*, std::weak_ptr<void>>> destroyComponents_;
    // Destroyed during a dispatch, out of the tree, freed when it is over.
    std::vector<std::unique_ptr<Node>> deadNodes_;
    std::vector<Node*> walkStack_; // the children being torn down, nested walks on top
    std::vector<std::unique_ptr<Component>> deadComponents_;
    RoutineRunner routines_;
    FrameTime time_;
    double wakeAt_ = std::numeric_limits<double>::infinity();
    int dispatchDepth_ = 0;
    int liveComponents_ = 0;
    bool needsCompact_ = false;
};

template <typename T>
std::vector<T*> Scene::FindAll(bool includeInactive) const {
    std::vector<T*> found;
    for (Component* c : components_) {
        if (!c || c->destroyed_) continue;
        if (!includeInactive && !c->node_->ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    }
    return found;
}

template <typename T>
T* Scene::FindFirst(bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || c->destroyed_) continue;
        if (!includeInactive && !c->node_->ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

} // namespace engine
