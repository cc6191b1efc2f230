// Pool: one named pool of copies of a template, grown on demand unless its size is fixed.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/core/NodePool.h"

class PoolObject;

// The copies live under the holder node (the ObjectsPool's node) until used.
class Pool {
public:
    Pool(std::string poolName, engine::NodePool::Template poolObjectPrefab, int initialCount, bool fixedSize,
         engine::Node& holder);

    // A copy of the template with a PoolObject naming this pool.
    PoolObject& NewObjectInstance();
    // Deactivates the copy and puts it on the stack.
    void AddObjectToPool(PoolObject& po);
    // The last copy returned, else a new one unless the size is fixed, else none;
    // activated at the world position and angle (degrees).
    engine::Node* NextAvailableObject(engine::Vec2 position, float rotation);
    void ReturnObjectToPool(PoolObject& po);

    const std::string& Name() const { return poolName; }
    int Size() const { return poolSize; }
    int Available() const { return availableObjStack.Available(); }
    bool FixedSize() const { return fixedSize; }

private:
    // The stack of waiting copies (last returned, first reused) and the template.
    engine::NodePool availableObjStack;
    bool fixedSize;
    int poolSize;
    std::string poolName;
};
