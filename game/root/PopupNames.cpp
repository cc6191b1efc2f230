// PopupNames: the table of popups by name, so scripts reach a popup before the screens that open it exist.
#include "game/root/PopupNames.h"

#include <array>
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/mainmenu/TutorialPopup.h"
#include "game/menus/PaidPackPopup.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"

namespace {

// Opens its popup in its Start: after the application controller's, which shows the first view.
class OpenPopupAtStart : public engine::Component {
public:
    std::function<void()> open;

protected:
    void Start() override {
        if (open) open();
    }
};

void OpenAtStart(engine::Scene& scene, std::function<void()> open) {
    scene.CreateNode("OpenPopupAtStart").AddComponent<OpenPopupAtStart>().open = std::move(open);
}

void OpenEnergyShop(engine::Scene& scene, const GameOptions&) {
    OpenAtStart(scene, [] { EnergyStorePopup::inst()->ShowPopup(); });
}

void OpenRewards(engine::Scene& scene, const GameOptions&) {
    // As the start-up chain asks first: that finds a missed day. It opens whatever the answer.
    OpenAtStart(scene, [] {
        RewardsController::inst()->ShowRewardsPanel();
        RewardsPopup::inst()->ShowPopup({});
    });
}

// The offer of the first coin pack not bought yet (the first coin pack when all are).
void OpenPaidPack(engine::Scene& scene, const GameOptions&) {
    OpenAtStart(scene, [] {
        LevelSerialization* catalogue = LevelSerialization::inst();
        PlayerProgressManager* progress = PlayerProgressManager::inst();
        if (!catalogue) return;
        PackInfo* offer = nullptr;
        for (PackInfo& pack : catalogue->Packs()) {
            if (!pack.IsPaidPack()) continue;
            if (!offer) offer = &pack;
            if (progress && !progress->IsPaidPackUnlocked(pack.packId)) {
                offer = &pack;
                break;
            }
        }
        if (offer) PaidPackPopup::inst()->ShowPopup(*offer);
    });
}

const std::array<PopupName, 5> kPopups = {{
    {"energy", &OpenEnergyShop},
    {"paidpack", &OpenPaidPack},
    {"rewards", &OpenRewards},
    {"crown", [](engine::Scene& scene, const GameOptions&) { OpenDailyGoalPopupForDeveloper(scene); }},
    {"tutorial", [](engine::Scene& scene, const GameOptions&) { OpenTutorialPopupForDeveloper(scene); }},
}};

} // namespace

std::span<const PopupName> PopupNames() { return kPopups; }

const PopupName* FindPopupName(std::string_view name) {
    for (const PopupName& popup : kPopups) {
        if (popup.name == name) return &popup;
    }
    return nullptr;
}

std::string PopupNameList() {
    std::string list;
    for (const PopupName& popup : kPopups) {
        if (!list.empty()) list += ", ";
        list += popup.name;
    }
    return list;
}
