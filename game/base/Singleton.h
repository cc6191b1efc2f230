// Singleton: the base of every single-instance component of the game, found in the scene or made on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace singleton_detail {
// Readable name of a type for the log lines ("ApplicationController").
std::string Demangle(const char* mangled);
void LogMoreThanOne();
void LogAlreadyDestroyed(const std::string& typeName);
void LogCreated(const std::string& typeName, const std::string& nodeName);
void LogUsingExisting(const std::string& nodeName);
} // namespace singleton_detail

// Derive as `class ViewManager : public Singleton<ViewManager>`. The statics are
// per type, as the game expects, but remembered per scene: a new scene (a new
// run, or the next test) starts with no known instance and no quit flag, so a
// stale pointer into a scene that is gone can never be handed out.
template <typename T>
class Singleton : public engine::Component {
public:
    // The single instance: the known one, else the first active one of the scene,
    // else the first inactive one, else a new one on a node of its own; none once an
    // instance was destroyed on quit.
    static T* inst();

    // Forgets the known instance: the next inst() looks through the scene again (and makes
    // one if there is none). The instance itself stays where it is.
    static void ClearInstance() {
        std::lock_guard lock(_lock);
        SyncWithScene();
        _instance = nullptr;
        instanceLife_.reset();
    }

    static bool ApplicationIsQuitting() {
        std::lock_guard lock(_lock);
        SyncWithScene();
        return applicationIsQuitting;
    }

protected:
    // Types that override OnDestroy call this one too.
    void OnDestroy() override {
        std::lock_guard lock(_lock);
        SyncWithScene();
        applicationIsQuitting = true;
    }

private:
    static void SyncWithScene() {
        const engine::Scene* scene = engine::Scene::Current();
        const uint64_t serial = scene ? scene->Serial() : 0;
        if (serial != sceneSerial_) {
            sceneSerial_ = serial;
            _instance = nullptr;
            instanceLife_.reset();
            applicationIsQuitting = false;
        }
    }

    static inline T* _instance = nullptr;
    static inline std::weak_ptr<void> instanceLife_;
    // Recursive: a new component's Awake may ask for its own instance.
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline uint64_t sceneSerial_ = 0;
};

template <typename T>
T* Singleton<T>::inst() {
    std::lock_guard lock(_lock);
    SyncWithScene();
    if (_instance && !instanceLife_.expired() && !_instance->IsDestroyed()) return _instance;
    // A known instance that is gone was destroyed, even if its OnDestroy was overridden.
    if (_instance) applicationIsQuitting = true;
    _instance = nullptr;

    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return nullptr;
    // An active instance first; then one that waits hidden (a popup or a view built
    // inactive), so that the first opener never makes an empty one of its own.
    auto found = scene->template FindAll<T>();
    if (found.empty()) found = scene->template FindAll<T>(true);
    if (!found.empty()) {
        if (found.size() > 1) singleton_detail::LogMoreThanOne();
        _instance = found.front();
        instanceLife_ = _instance->Lifetime();
        singleton_detail::LogUsingExisting(_instance->GetNode().Name());
        return _instance;
    }
    const std::string typeName = singleton_detail::Demangle(typeid(T).name());
    if (applicationIsQuitting) {
        singleton_detail::LogAlreadyDestroyed(typeName);
        return nullptr;
    }
    engine::Node& node = scene->CreateNode("(singleton) " + typeName);
    // Taken before Awake runs, so an Awake that asks for inst() finds this one.
    _instance = &node.AddComponent<T>();
    instanceLife_ = _instance->Lifetime();
    singleton_detail::LogCreated(typeName, node.Name());
    return _instance;
}
