// Event: a list of listeners, added with an id that removes them again.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Listeners may subscribe or unsubscribe (themselves or others) while the event
// is being raised: a listener removed during Invoke is not called afterwards,
// one added during Invoke is called from the next Invoke on.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int Subscribe(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }

    void Unsubscribe(int id) {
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
        ++depth_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].id == 0) continue;
            // A copy, so a listener that unsubscribes itself does not destroy
            // the function it is running in.
            Listener call = listeners_[i].fn;
            call(args...);
        }
        --depth_;
        if (depth_ == 0) Compact();
    }

    int Count() const {
        int n = 0;
        for (const auto& entry : listeners_) n += entry.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
