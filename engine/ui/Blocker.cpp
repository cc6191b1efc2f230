// Blocker: the factory and the tap.
#include "engine/ui/Blocker.h"

#include "engine/core/Node.h"

namespace engine {

Blocker& Blocker::Create(Node& parent, std::string name) {
    Node& node = parent.CreateChild(std::move(name));
    node.Rect().StretchToParent();
    return node.AddComponent<Blocker>();
}

void Blocker::OnPointerClick(PointerEventData& /*data*/) { onClick.Invoke(); }

} // namespace engine
