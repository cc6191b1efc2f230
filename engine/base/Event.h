// Event: a list of listeners, added with an id that removes them again, or bound to an owner's lifetime.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Listeners may subscribe or unsubscribe (themselves or others) while the event
// is being raised: a listener removed during Invoke is not called afterwards,
// one added during Invoke is called from the next Invoke on.
//
// A listener subscribed with an owner (a node's or component's Lifetime()) ends
// by itself when the owner is destroyed, so a screen that goes away never has
// to remember to unsubscribe from a longer-lived object.
//
// A listener that throws ends that Invoke: the exception goes on to the caller,
// the listeners after it are not called this time, and the event stays usable.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int Subscribe(Listener listener) { return Add(std::move(listener), {}, false); }

    // Ends when the owner expires. An owner that has already expired subscribes nothing.
    int Subscribe(std::weak_ptr<void> owner, Listener listener) {
        if (owner.expired()) return 0;
        return Add(std::move(listener), std::move(owner), true);
    }

    void Unsubscribe(int id) {
        if (id == 0) return;
        for (auto& entry : listeners_) {
            if (entry.id == id) entry.id = 0;
        }
        if (depth_ == 0) Compact();
    }

    void Clear() {
        for (auto& entry : listeners_) entry.id = 0;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        // Undone on the way out, also when a listener throws, so the event is
        // never left believing it is still being raised (which would stop it
        // from ever dropping removed listeners again).
        struct DepthScope {
            Event& event;
            explicit DepthScope(Event& e) : event(e) { ++event.depth_; }
            ~DepthScope() {
                if (--event.depth_ == 0) event.Compact();
            }
            DepthScope(const DepthScope&) = delete;
            DepthScope& operator=(const DepthScope&) = delete;
        } scope(*this);
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            Entry& entry = listeners_[i];
            if (entry.id == 0) continue;
            if (entry.hasOwner && entry.owner.expired()) {
                entry.id = 0;
                continue;
            }
            // A copy, so a listener that unsubscribes itself does not destroy
            // the function it is running in.
            Listener call = entry.fn;
            call(args...);
        }
    }

    int Count() const {
        int n = 0;
        for (const auto& entry : listeners_) n += entry.id != 0 && !(entry.hasOwner && entry.owner.expired());
        return n;
    }

private:
    struct Entry {
        int id;
        Listener fn;
        std::weak_ptr<void> owner;
        bool hasOwner;
    };

    int Add(Listener listener, std::weak_ptr<void> owner, bool hasOwner) {
        if (depth_ == 0) Compact(); // drops listeners whose owners went away meanwhile
        const int id = nextId_++;
        if (nextId_ <= 0) nextId_ = 1;
        listeners_.push_back({id, std::move(listener), std::move(owner), hasOwner});
        return id;
    }

    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return e.id == 0 || (e.hasOwner && e.owner.expired()); });
    }

    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
