// ViewNames: the table of views by name; a screen that lands puts its builder in its row.
#include "game/shell/ViewNames.h"

#include <array>

#include "game/play/GameView.h"

namespace {

const std::array<ViewName, 6> kViews = {{
    {"main", nullptr},
    {"packs", nullptr},
    {"levels", nullptr},
    {"settings", nullptr},
    {"game", &ShowGameViewFirst},
    {"test", nullptr},
}};

} // namespace

std::span<const ViewName> ViewNames() { return kViews; }

// The match is exact and case-sensitive, so "Main" finds nothing. The result points into the
// static table and is not the caller's to free.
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
