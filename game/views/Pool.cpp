// Pool: making, handing out and taking back the copies of one template.
#include "game/views/Pool.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "game/views/PoolObject.h"

// Keeps copies of one template for reuse, so a returned node waits switched off instead of being
// built again. The constructor fills the stack, NextAvailableObject takes from it or builds a copy
// when it is empty and the size is not fixed, and ReturnObjectToPool puts a copy back. The name
// and the isPooled mark on the PoolObject decide whether a return is accepted.
Pool::Pool(std::string poolName_, engine::NodePool::Template poolObjectPrefab, int initialCount, bool fixedSize_,
           engine::Node& holder)
    : availableObjStack(holder, std::move(poolObjectPrefab)),
      fixedSize(fixedSize_),
      poolSize(initialCount),
      poolName(std::move(poolName_)) {
    for (int i = 0; i < initialCount; ++i) AddObjectToPool(NewObjectInstance());
}

PoolObject& Pool::NewObjectInstance() {
    engine::Node& copy = availableObjStack.Make();
    PoolObject* po = copy.GetComponent<PoolObject>();
    if (!po) po = &copy.AddComponent<PoolObject>();
    // ReturnObjectToPool compares this name, so a copy without it would be refused.
    po->poolName = poolName;
    return *po;
}

void Pool::AddObjectToPool(PoolObject& po) {
    availableObjStack.Put(po.GetNode());
    po.isPooled = true;
}

engine::Node* Pool::NextAvailableObject(engine::Vec2 position, float rotation) {
    PoolObject* po = nullptr;
    if (engine::Node* waiting = availableObjStack.Take()) {
        po = waiting->GetComponent<PoolObject>();
    } else if (!fixedSize) {
        // Counts copies made, not copies waiting: a pool of 5 that runs empty becomes 6 here and
        // stays 6 after returns.
        ++poolSize;
        engine::Log::Info("Growing pool " + poolName + ". New size: " + std::to_string(poolSize));
        po = &NewObjectInstance();
    } else {
        engine::Log::Warning("No object available & cannot grow pool: " + poolName);
    }
    if (!po) return nullptr;
    // Cleared on handing out, or the later return would be refused as a second one.
    po->isPooled = false;
    engine::Node& node = po->GetNode();
    node.SetActive(true);
    node.SetWorldPosition(position);
    // A world angle: the turns of the parents are taken off.
    float parents = 0;
    for (const engine::Node* n = node.Parent(); n; n = n->Parent()) parents += n->Rect().angle;
    // With parents turned 30 and 15 and a wanted world angle of 90, the local angle becomes 45.
    node.Rect().angle = rotation - parents;
    return &node;
}

void Pool::ReturnObjectToPool(PoolObject& po) {
    if (po.poolName != poolName) {
        engine::Log::Error("Trying to add object to incorrect pool " + po.poolName + " " + poolName);
    } else if (!po.isPooled) {
        AddObjectToPool(po);
    } else {
        engine::Log::Warning(po.GetNode().Name() +
                             " is already in pool. Why are you trying to return it again? Check usage.");
    }
}
