// PoolInfo: how one pool of ObjectsPool is set up.
#pragma once

#include <string>

#include "engine/core/NodePool.h"

struct PoolInfo {
    // The pool's name, used to look it up.
    std::string poolName;
    // What the pool makes copies of.
    engine::NodePool::Template prefab;
    // Copies made at start.
    int poolSize = 0;
    // True: never more than poolSize copies.
    bool fixedSize = false;
};
