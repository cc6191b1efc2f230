// NodePool: making copies from the template and keeping the waiting ones on a stack.
#include "engine/core/NodePool.h"

#include <algorithm>
#include <utility>

#include "engine/core/Node.h"

namespace engine {

// The lifetime check comes first because node dangles once life has expired. IsDestroyed covers
// the teardown itself, when destroyed_ is already set but life_ is not yet reset.
bool NodePool::Entry::Alive() const { return !life.expired() && !node->IsDestroyed(); }

NodePool::NodePool(Node& holder, Template make) : holder_(&holder), make_(std::move(make)) {}

Node& NodePool::Make() {
    ++made_;
    return make_(*holder_);
}

bool NodePool::Put(Node& copy) {
    if (Holds(copy)) return false;
    copy.SetActive(false);
    // Back under the holder: left in the list it came from, it would keep its old place
    // there, and the next filling of that list (which appends) would come out reordered.
    copy.SetParent(*holder_);
    stack_.push_back({&copy, copy.Lifetime()});
    return true;
}

Node* NodePool::Take() {
    DropDead();
    if (stack_.empty()) return nullptr;
    Node* node = stack_.back().node;
    stack_.pop_back();
    return node;
}

bool NodePool::Holds(const Node& copy) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Entry& e) { return e.node == &copy && e.Alive(); });
}

int NodePool::Available() const {
    // Dead entries are skipped but stay until the next Take: three waiting with one destroyed
    // gives 2.
    return static_cast<int>(std::count_if(stack_.begin(), stack_.end(), [](const Entry& e) { return e.Alive(); }));
}

void NodePool::DropDead() {
    stack_.erase(std::remove_if(stack_.begin(), stack_.end(), [](const Entry& e) { return !e.Alive(); }), stack_.end());
}

} // namespace engine
