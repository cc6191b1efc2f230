// Component: behaviour attached to a node, with the lifecycle hooks the scene calls.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/routine/Routine.h"

namespace engine {

class Node;
class Scene;

// Lifecycle, in order:
//   Awake      once, when the component exists on an active node (at AddComponent,
//              or when its node first becomes active);
//   OnEnable   each time it becomes enabled on an active node;
//   Start      once, before its first Update, at the start of the next frame, so
//              every component created with the scene exists by then;
//   Update / LateUpdate   every frame while enabled on an active node;
//   OnDisable  each time it stops being enabled on an active node (this also stops
//              its routines);
//   OnDestroy  once, when it or its node is destroyed (after OnDisable).
// The application hooks reach every live component on an active node.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node_; }
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent() const;

    // Runs the routine at once up to its first wait; it is stopped with
    // StopRoutine, StopAllRoutines, or when this component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Expires when the component is destroyed; tweens and callbacks that hold it
    // die with the component instead of touching it afterwards.
    std::weak_ptr<void> Lifetime() const { return life_; }

    // Queued: OnDisable/OnDestroy run at the end of the frame.
    void Destroy();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Scene;

    Node* node_ = nullptr;
    size_t registryIndex_ = 0; // position in the scene's creation-order list
    std::shared_ptr<char> life_ = std::make_shared<char>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;      // OnEnable has run and OnDisable has not
    bool destroyed_ = false; // Destroy was asked for
};

} // namespace engine
