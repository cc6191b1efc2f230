// NodePool: copies of a node template kept for reuse, so a list need not build and destroy its items each time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// The copies live under a holder node; the pool never destroys them. A copy that
// is handed back is deactivated and goes on top of the stack, so the last one
// returned is the first one reused. A copy destroyed by someone else while it
// waits is skipped, never handed out.
//
//   NodePool pool(holder, [](Node& parent) -> Node& { return BuildLevelButton(parent); });
//   Node& item = pool.Make();   // or: Node* item = pool.Take();
//   pool.Put(item);
class NodePool {
public:
    // Builds one copy under `parent` and returns its root.
    using Template = std::function<Node&(Node& parent)>;

    NodePool(Node& holder, Template make);

    // A new copy under the holder, as the template leaves it (active unless the
    // template deactivates it); it is not in the stack.
    Node& Make();
    // Deactivates the copy, moves it back under the holder and pushes it. Pushing one that already waits does nothing
    // and answers false.
    bool Put(Node& copy);
    // Pops the last one put back that still lives, or null when none waits; it stays
    // inactive, the caller places and activates it.
    Node* Take();

    bool Holds(const Node& copy) const;
    int Available() const;
    // Copies made so far (Make), whether waiting or in use.
    int Made() const { return made_; }
    Node& Holder() const { return *holder_; }

private:
    struct Entry {
        Node* node;
        std::weak_ptr<void> life;
        bool Alive() const;
    };
    void DropDead();

    Node* holder_;
    Template make_;
    std::vector<Entry> stack_;
    int made_ = 0;
};

} // namespace engine
