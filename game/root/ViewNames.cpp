// ViewNames: the table of views by name; a screen that lands puts its builder in its row.
#include "game/root/ViewNames.h"

#include <array>

#include "game/mainmenu/MainMenu.h"
#include "game/mainmenu/TestWindowView.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/PacksMenuView.h"
#include "game/play/GameView.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/root/GameOptions.h"
#include "game/settings/SettingsMenuView.h"
#include "game/views/ViewManager.h"

namespace {

void ShowMain(engine::Scene&, const GameOptions&) { ViewManager::inst()->ShowView(MainMenu::inst(), true); }

void ShowTest(engine::Scene&, const GameOptions&) { ViewManager::inst()->ShowView(TestWindowView::inst(), true); }

void ShowPacks(engine::Scene&, const GameOptions&) { ViewManager::inst()->ShowView(PacksMenuView::inst(), true); }

// The level menu of the last pack that is open, as the pack menu would scroll to.
void ShowLevels(engine::Scene&, const GameOptions&) {
    LevelSerialization* catalogue = LevelSerialization::inst();
    PackInfo* open = nullptr;
    for (PackInfo& pack : catalogue->Packs()) {
        if (!catalogue->IsPackLocked(pack.packId)) open = &pack;
    }
    LevelsMenuView* levels = LevelsMenuView::inst();
    if (open) levels->currentPack = open;
    ViewManager::inst()->ShowView(levels, true);
}

// --play names the level the game view starts with.
void ShowGame(engine::Scene& scene, const GameOptions& options) { ShowGameViewFirst(scene, !options.play.empty()); }

const std::array<ViewName, 6> kViews = {{
    {"main", ShowMain},
    {"packs", ShowPacks},
    {"levels", ShowLevels},
    {"settings", [](engine::Scene& scene, const GameOptions&) { ShowSettingsMenuView(scene); }},
    {"game", ShowGame},
    {"test", ShowTest},
}};

} // namespace

std::span<const ViewName> ViewNames() { return kViews; }

const ViewName* FindViewName(std::string_view name) {
    for (const ViewName& view : kViews) {
        if (view.name == name) return &view;
    }
    return nullptr;
}

std::string ViewNameList() {
    std::string list;
    for (const ViewName& view : kViews) {
        if (!list.empty()) list += ", ";
        list += view.name;
    }
    return list;
}
