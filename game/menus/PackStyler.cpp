// PackStyler: picks the pictures of a pack item from its price and its lock.
#include "game/menus/PackStyler.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"

// Dresses a pack item: SetStyle stores the pack, sets its title, and passes to SetPackLocked or
// SetPackOpened, which choose pictures by whether the pack is paid. Awake sets the font and fills
// the crystal list with gem_0 to gem_10 only when none was given.
void PackStyler::Awake() {
    if (packName) {
        if (ApplicationController* app = ApplicationController::inst()) packName->font = app->ActualFont();
    }
    if (crystallSprites.empty()) {
        for (int i = 0; i < 11; ++i) crystallSprites.push_back("gem_" + std::to_string(i));
    }
}

void PackStyler::SetStyle(PackInfo& pi, bool forceLocked) {
    packInfo = &pi;
    if (titleBackground) titleBackground->sprite = pi.IsPaidPack() ? premiumTitleBackSprite : freeTitleBackSprite;
    if (packName) packName->text = pi.title;
    LevelSerialization* catalogue = LevelSerialization::inst();
    // Either reason is enough to lock; with no catalogue, only forceLocked does.
    if (forceLocked || (catalogue && catalogue->IsPackLocked(pi.packId))) {
        SetPackLocked();
    } else {
        SetPackOpened();
    }
}

void PackStyler::SetPackLocked() {
    if (!packInfo) return;
    const bool paid = packInfo->IsPaidPack();
    if (background) background->sprite = paid ? premiumLockedSprite : freeLockedSprite;
    if (packCrystall) packCrystall->GetNode().SetActive(false);
    if (lockGO) lockGO->SetActive(true);
    // A free locked pack shows the padlock alone.
    if (priceGO) priceGO->SetActive(paid);
    if (priceText && paid) priceText->text = std::to_string(packInfo->Price());
}

void PackStyler::SetPackOpened() {
    if (!packInfo) return;
    if (background) background->sprite = packInfo->IsPaidPack() ? premiumOpenedSprite : freeOpenedSprite;
    if (lockGO) lockGO->SetActive(false);
    if (priceGO) priceGO->SetActive(false);
    if (!packCrystall) return;
    const int crystal = packInfo->crystall;
    // A negative index means the pack has no crystal, so the picture is hidden.
    if (crystal < 0) {
        packCrystall->GetNode().SetActive(false);
        return;
    }
    packCrystall->GetNode().SetActive(true);
    // A crystal index beyond the pictures gets the last one rather than none.
    const size_t index = std::min(static_cast<size_t>(crystal), crystallSprites.size() - 1);
    // Index 15 with 11 pictures becomes 10. For an empty list size() - 1 wraps round to a huge
    // number, so the index may be used only after this check.
    if (!crystallSprites.empty()) packCrystall->sprite = crystallSprites[index];
}
