// NotifyCommand: what `tiliora --notify ID` does when a notification's timer fires: show it, in the player's language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Nordax {
class PUNotificationsModuleImplDesktop;
}

// The texts are built at the moment the note is shown (the title phrase and the
// message of that id), so no text waits on a command line. Needs a current scene for
// the string tables. False, logged, for an id that is none of the game's notes or a
// note the desktop could not show.
// With `listenSeconds` above 0 the note can be clicked: the run listens that long, and a
// click goes to the game running on this data folder, or opens the game as opened from
// the note (PUNotificationsModuleImplDesktop::ShowNowAndOpenOnClick).
bool ShowDueNotification(std::int32_t notificationId, Nordax::PUNotificationsModuleImplDesktop& desktop,
                         double listenSeconds = 0);

// How long a timer's run listens for a click on its note: a notification left in the
// desktop's tray is still worth opening for a while, but a run never lingers for good.
inline constexpr double kNotifyListenSeconds = 30 * 60;

// The whole --notify run: a scene of its own without a window, the note, listening for a
// click on it (or its closing: the game closes it when it cancels), the exit code (0
// shown, 1 not). It never takes the data folder's lock: it writes only the record of its
// note there. `gameArgs` go to the game a click opens (the resources and data folders of
// this run).
int RunNotifyCommand(std::int32_t notificationId, std::vector<std::string> gameArgs = {});
