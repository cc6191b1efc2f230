// LevelView: one level button of the level menu: locked, open or done, and its unlock burst.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine
class LevelListItemInfo;
class ObjectsPool;
class PackInfo;

class LevelView : public engine::Component {
public:
    static constexpr const char* PoolName = "Levels";

    engine::Text* levelTitle = nullptr;
    engine::Image* background = nullptr;
    engine::Button* button = nullptr;
    LevelListItemInfo* levelInfo = nullptr;
    PackInfo* packInfo = nullptr;
    std::string levelAvailableSprite = "level_done";
    std::string levelLockedSprite = "level_locked";
    std::string levelCurrentSprite = "level_current";
    bool available = false;
    engine::Node* chainBurst = nullptr;
    engine::Node* lockIcon = nullptr;
    // A completed level that still has an unfinished game shows a small "resume" mark.
    engine::Node* resumeMark = nullptr;

    LevelListItemInfo* LevelItemInfo() const { return levelInfo; }
    void FillLevel(LevelListItemInfo& li, bool lockedForAnimation);
    void Refill();
    // LevelTitle::ShownNumber of its level: 12 for "3-12".
    std::string GetLevelNumber() const;
    // A tap: resumes an unfinished game at once, or opens the start popup.
    void OpenLevel();
    void PlayUnlockAnimation();

protected:
    void Awake() override;
};

// Adds the "Levels" pool of level buttons to the scene's object pool (once).
void RegisterLevelButtonPool(ObjectsPool& pool);
