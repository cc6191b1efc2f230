// Services: the hand-overs of one scene, looked up by the interface they implement.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace engine {

// Every scene has one (Scene::Services()). The scene builder sets the real
// implementations, a test sets its fakes first; whatever is set lives and dies
// with the scene, so nothing of one scene or test reaches the next.
//
//   scene.Services().Set<ISoundLink>(std::make_shared<AudioLink>());   // owned
//   scene.Services().SetIfAbsent<ISoundLink>([] { return ...; });      // unless a test set one
//   if (auto* sound = scene.Services().Find<ISoundLink>()) sound->PlaySound(...);
class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Owned by the registry (shared, so a test may keep a handle on its fake).
    template <typename I>
    void Set(std::shared_ptr<I> impl) {
        entries_[typeid(I)] = Entry{impl.get(), std::move(impl)};
    }

    // Borrowed: the caller keeps it alive for as long as the scene lives.
    template <typename I>
    void SetBorrowed(I& impl) {
        entries_[typeid(I)] = Entry{&impl, nullptr};
    }

    // Makes and sets one only when none is set yet; returns the one in use.
    template <typename I, typename Make>
    I& SetIfAbsent(Make&& make) {
        if (I* found = Find<I>()) return *found;
        std::shared_ptr<I> made = make();
        I& ref = *made;
        Set<I>(std::move(made));
        return ref;
    }

    template <typename I>
    I* Find() const {
        auto it = entries_.find(typeid(I));
        return it == entries_.end() ? nullptr : static_cast<I*>(it->second.ptr);
    }

    template <typename I>
    bool Has() const {
        return Find<I>() != nullptr;
    }

    template <typename I>
    void Remove() {
        entries_.erase(typeid(I));
    }

    void Clear() { entries_.clear(); }

private:
    struct Entry {
        void* ptr = nullptr;
        std::shared_ptr<void> owner;
    };
    std::unordered_map<std::type_index, Entry> entries_;
};

} // namespace engine
