// NotifyCommand: what `tiliora --notify ID` does when a notification's timer fires: show it, in the player's language.
#pragma once

#include <cstdint>

namespace Nordax {
class PUNotificationsModuleImplDesktop;
}

// The texts are built at the moment the note is shown (the title phrase and the
// message of that id), so no text waits on a command line. Needs a current scene for
// the string tables. False, logged, for an id that is none of the game's notes or a
// note the desktop could not show.
bool ShowDueNotification(std::int32_t notificationId, Nordax::PUNotificationsModuleImplDesktop& desktop);

// The whole --notify run: a scene of its own without a window, the note, the exit code
// (0 shown, 1 not).
int RunNotifyCommand(std::int32_t notificationId);
