// PUNotificationsDesktopBus: one notification shown now through the desktop's notification service on the session bus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Nordax {

// The freedesktop notification interface (org.freedesktop.Notifications), reached with
// sd-bus. The game's own id travels in the hint "x-tiliora-notification-id", so the
// service (and a test's mock of it) can tell the full-energy note from the goal reminder.
class PUNotificationsDesktopBus {
public:
    static constexpr const char* IdHint = "x-tiliora-notification-id";

    // `address` empty: the session bus of this login ($DBUS_SESSION_BUS_ADDRESS or the
    // user's bus). Answers the service's id of the shown notification, or none with the
    // reason in `error` (no bus, no service, a refused call). Waits at most two seconds.
    static std::optional<std::uint32_t> Notify(const std::string& address, std::int32_t notificationId,
                                               const std::string& title, const std::string& message,
                                               std::string& error);

    // What the player did with a notification while we listened.
    enum class Answer { Clicked, Closed, NoAnswer };
    // Notify, then listen on the same connection for at most `waitSeconds`: a click on the
    // notification (its default action), or its closing (dismissed, expired). None when it
    // could not be shown, with the reason in `error`.
    static std::optional<Answer> NotifyAndListen(const std::string& address, std::int32_t notificationId,
                                                 const std::string& title, const std::string& message,
                                                 double waitSeconds, std::string& error);
    // Whether a session bus can be reached at all (the service need not run yet).
    static bool CanConnect(const std::string& address, std::string& error);
};

} // namespace Nordax
