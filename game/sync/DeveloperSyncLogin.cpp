// DeveloperSyncLogin: the command line's login split into its id and token.
#include "game/sync/DeveloperSyncLogin.h"

std::optional<DeveloperSyncLogin> DeveloperSyncLogin::Parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    return DeveloperSyncLogin(std::string(text.substr(0, colon)), std::string(text.substr(colon + 1)));
}
