// PoolObject: the mark on a copy made by an object pool, naming the pool it belongs to.
#pragma once

#include <string>

#include "engine/core/Component.h"

class PoolObject : public engine::Component {
public:
    std::string poolName;
    // True while the copy waits in its pool.
    bool isPooled = false;
};
