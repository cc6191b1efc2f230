// PopupNames: the table of developer popups by name; a popup that lands puts its opener in its row.
#include "game/shell/PopupNames.h"

#include <array>

#include "game/economy/DailyGoalPopup.h"
#include "game/mainmenu/TutorialPopup.h"

namespace {

const std::array<PopupName, 4> kPopups = {{
    {"energy", nullptr},
    {"rewards", nullptr},
    {"crown", &OpenDailyGoalPopupForDeveloper},
    {"tutorial", &OpenTutorialPopupForDeveloper},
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
