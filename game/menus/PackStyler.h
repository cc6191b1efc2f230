// PackStyler: the look of one pack item: free or sold for coins, locked or open, and its crystal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
class Node;
} // namespace engine
class PackInfo;

class PackStyler : public engine::Component {
public:
    engine::Image* background = nullptr;
    engine::Image* titleBackground = nullptr;
    engine::Image* packCrystall = nullptr;
    engine::Text* packName = nullptr;
    // Shown on a locked pack: the padlock, and for a pack sold for coins its price.
    engine::Node* lockGO = nullptr;
    engine::Node* priceGO = nullptr;
    engine::Text* priceText = nullptr;

    std::string freeLockedSprite = "pack_free_locked";
    std::string freeOpenedSprite = "pack_free_open";
    std::string premiumLockedSprite = "pack_premium_locked";
    std::string premiumOpenedSprite = "pack_premium_open";
    std::string freeTitleBackSprite = "pack_title_free";
    std::string premiumTitleBackSprite = "pack_title_premium";
    // By the pack's crystal index; "gem_0", "gem_1", …
    std::vector<std::string> crystallSprites;

    PackInfo* packInfo = nullptr;

    void SetStyle(PackInfo& pi, bool forceLocked);
    void SetPackLocked();
    void SetPackOpened();

protected:
    void Awake() override;
};
