// ObjectsPool: the scene's named pools of reusable copies (the level buttons of the level menu).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "game/base/Singleton.h"
#include "game/views/Pool.h"
#include "game/views/PoolInfo.h"

// Set poolInfo when building the scene; the pools are made before the first frame
// (Start) or at the first get, whichever comes first, their copies under this component's node. Every mistake of a caller is
// a log line, never a crash: a failed get answers none.
class ObjectsPool : public Singleton<ObjectsPool> {
public:
    std::vector<PoolInfo> poolInfo;

    // An active copy at the world position and angle (degrees), or none.
    engine::Node* GetObjectFromPool(const std::string& poolName, engine::Vec2 position, float rotation);
    void ReturnObjectToPool(engine::Node& go);

    // The pool of that name, or none (for tests and screens that want its size).
    const Pool* FindPool(const std::string& poolName) const;

protected:
    void Start() override;

private:
    void MakePools();
    void CheckForDuplicatePoolNames() const;

    bool poolsMade_ = false;

    std::map<std::string, std::unique_ptr<Pool>> poolDictionary;
};
