// PUNotificationsDesktopBus: one notification shown now through the desktop's notification service on the session bus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Nordax {

// The freedesktop notification interface (org.freedesktop.Notifications), reached with
// sd-bus. The game's own id travels in the hint "x-tiliora-notification-id", so the
// service (and a test's mock of it) can tell the full-energy note from the goal reminder;
// the hint "desktop-entry" is the game's application id (DesktopAppId).
class PUNotificationsDesktopBus {
public:
    static constexpr const char* IdHint = "x-tiliora-notification-id";

    // A note on screen: the service's id of it, and the service's unique name on the bus
    // (":1.42"), which no later service of the session gets again. An id is the service's
    // own, so a note is closed only while the same service runs.
    struct Shown {
        std::uint32_t id = 0;
        std::string service;
    };

    // `address` empty: the session bus of this login ($DBUS_SESSION_BUS_ADDRESS or the
    // user's bus). Answers the shown note, or none with the reason in `error` (no bus, no
    // service, a refused call). Waits at most two seconds.
    static std::optional<Shown> Notify(const std::string& address, std::int32_t notificationId,
                                       const std::string& title, const std::string& message, std::string& error);

    // What the player did with a notification while we listened.
    enum class Answer { Clicked, Closed, NoAnswer };
    // Notify, then listen on the same connection for at most `waitSeconds`: a click on the
    // notification (its default action), or its closing (dismissed, expired, closed by the
    // game). `shown` hears the note as soon as it is on screen. None when it could not be
    // shown, with the reason in `error`.
    static std::optional<Answer> NotifyAndListen(const std::string& address, std::int32_t notificationId,
                                                 const std::string& title, const std::string& message,
                                                 double waitSeconds, const std::function<void(const Shown&)>& shown,
                                                 std::string& error);
    // Closes the note when the service that showed it is still the one on the bus. False
    // with the reason in `error` when it could not be asked or is another service now.
    static bool Close(const std::string& address, const Shown& note, std::string& error);
    // Whether a session bus can be reached at all (the service need not run yet).
    static bool CanConnect(const std::string& address, std::string& error);
};

} // namespace Nordax
