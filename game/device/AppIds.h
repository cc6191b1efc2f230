// AppIds: the other applications the game may ask about (social networks), and the game's own id on the desktop.
#pragma once

#include <cstdint>

namespace Nordax {

enum class AppIds : std::int32_t { Facebook = 0, Twitter = 1, VK = 2 };

// The game's application id on the Linux desktop (reverse-DNS, the store builds' bundle
// id): the session-bus name a running game owns (for the player's own data folder), the
// desktop entry its notifications name.
inline constexpr const char* DesktopAppId = "com.brendale.tlr";
// The action a click on one of the game's notifications asks of the running game
// (org.freedesktop.Application.ActivateAction), with the note's id as its parameter.
inline constexpr const char* OpenNotificationAction = "open-notification";

} // namespace Nordax
