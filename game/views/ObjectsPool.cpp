// ObjectsPool: the name check, the pools and the get and return of copies by pool name.
#include "game/views/ObjectsPool.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "game/views/PoolObject.h"

// Turns the configured entries into named pools once, then routes every get and return to one of
// them. A get finds its pool by the name the caller gives, a return by the name stored on the
// copy's PoolObject, so callers hand back just the node. The pools do the real work; a request
// that can't be met is logged and leaves the pools as they were.
void ObjectsPool::Start() { MakePools(); }

void ObjectsPool::MakePools() {
    if (poolsMade_) return;
    // Set before the work, so whichever of Start and the first get comes second returns at once.
    // Entries added to poolInfo after that make no pool.
    poolsMade_ = true;
    CheckForDuplicatePoolNames();
    for (const PoolInfo& info : poolInfo) {
        // A later entry of the same name replaces the earlier pool (the check said so).
        poolDictionary[info.poolName] =
            std::make_unique<Pool>(info.poolName, info.prefab, info.poolSize, info.fixedSize, GetNode());
    }
}

void ObjectsPool::CheckForDuplicatePoolNames() const {
    for (size_t i = 0; i < poolInfo.size(); ++i) {
        const std::string& name = poolInfo[i].poolName;
        if (name.empty()) engine::Log::Error("Pool " + std::to_string(i) + " does not have a name!");
        // Starting past i compares each pair once: the names A, B, A give one error, for 0 & 2.
        // Nothing is removed here, so duplicates still reach the loop in MakePools.
        for (size_t j = i + 1; j < poolInfo.size(); ++j) {
            if (name == poolInfo[j].poolName) {
                engine::Log::Error("Pool " + std::to_string(i) + " & " + std::to_string(j) +
                                   " have the same name. Assign different names.");
            }
        }
    }
}

engine::Node* ObjectsPool::GetObjectFromPool(const std::string& poolName, engine::Vec2 position, float rotation) {
    // A screen shown before the first frame asks before Start has run.
    MakePools();
    auto it = poolDictionary.find(poolName);
    if (it == poolDictionary.end()) {
        engine::Log::Error("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    // None comes back when a pool of fixed size has no copy waiting.
    engine::Node* result = it->second->NextAvailableObject(position, rotation);
    if (!result) {
        engine::Log::Warning("No object available in pool. Consider setting fixedSize to false.: " + poolName);
    }
    return result;
}

void ObjectsPool::ReturnObjectToPool(engine::Node& go) {
    PoolObject* po = go.GetComponent<PoolObject>();
    if (!po) {
        engine::Log::Warning("Specified object is not a pooled inst: " + go.Name());
        return;
    }
    auto it = poolDictionary.find(po->poolName);
    if (it == poolDictionary.end()) {
        engine::Log::Warning("No pool available with name: " + po->poolName);
        return;
    }
    it->second->ReturnObjectToPool(*po);
}

const Pool* ObjectsPool::FindPool(const std::string& poolName) const {
    auto it = poolDictionary.find(poolName);
    return it == poolDictionary.end() ? nullptr : it->second.get();
}
