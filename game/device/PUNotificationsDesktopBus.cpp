// PUNotificationsDesktopBus: the Notify and CloseNotification calls over sd-bus (libsystemd loaded on first use), with every sd-bus object released on each path.
#include "game/device/PUNotificationsDesktopBus.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/platform/SdBusLibrary.h"
#include "game/device/AppIds.h"

namespace Nordax {
namespace {

using engine::SdBusLibrary;
using engine::SdBusReason;
using engine::SdBusRefs;

constexpr std::uint64_t kCallTimeoutMicroseconds = 2'000'000;
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// The library and an open connection, or null with `error` set.
const SdBusLibrary* Connect(const std::string& address, SdBusRefs& refs, std::string& error) {
    const SdBusLibrary* sd = SdBusLibrary::Get(&error);
    if (!sd) return nullptr;
    if (const int result = sd->Open(address, &refs.bus); result < 0) {
        error = SdBusReason("cannot connect to the session bus", result);
        return nullptr;
    }
    return sd;
}

// What the signals said about the notification `id` (0 until the service answered).
struct Listening {
    std::uint32_t id = 0;
    std::optional<PUNotificationsDesktopBus::Answer> answer;
};

int OnActionInvoked(sd_bus_message* message, void* user, sd_bus_error*) {
    auto& listening = *static_cast<Listening*>(user);
    std::uint32_t id = 0;
    const char* action = nullptr;
    if (SdBusLibrary::Get()->Read(message, "us", &id, &action) >= 0 && id == listening.id && listening.id != 0 &&
        action && std::strcmp(action, "default") == 0) {
        listening.answer = PUNotificationsDesktopBus::Answer::Clicked;
    }
    return 0;
}

int OnNotificationClosed(sd_bus_message* message, void* user, sd_bus_error*) {
    auto& listening = *static_cast<Listening*>(user);
    std::uint32_t id = 0, reason = 0;
    if (SdBusLibrary::Get()->Read(message, "uu", &id, &reason) >= 0 && id == listening.id && listening.id != 0 &&
        !listening.answer) {
        listening.answer = PUNotificationsDesktopBus::Answer::Closed;
    }
    return 0;
}

// The Notify call on an open connection; the shown note, or none with `error` set.
std::optional<PUNotificationsDesktopBus::Shown> Send(const SdBusLibrary& sd, SdBusRefs& refs,
                                                     std::int32_t notificationId, const std::string& title,
                                                     const std::string& message, bool clickable, std::string& error) {
    int result = sd.NewMethodCall(refs.bus, &refs.call, kService, kPath, kService, "Notify");
    // Application name, no notification to replace, no icon, the texts, the default
    // action (a click on the notification) when someone listens for it; hints: our id
    // and the desktop entry the shell can group by; the service's own timeout.
    if (result >= 0) result = sd.Append(refs.call, "susss", "Tiliora", 0u, "", title.c_str(), message.c_str());
    if (result >= 0) {
        result = clickable ? sd.Append(refs.call, "as", 2, "default", title.c_str()) : sd.Append(refs.call, "as", 0);
    }
    if (result >= 0) {
        result = sd.Append(refs.call, "a{sv}", 2, PUNotificationsDesktopBus::IdHint, "i", notificationId,
                           "desktop-entry", "s", DesktopAppId);
    }
    if (result >= 0) result = sd.Append(refs.call, "i", -1);
    if (result < 0) {
        error = SdBusReason("cannot build the notification", result);
        return std::nullopt;
    }
    result = sd.Call(refs.bus, refs.call, kCallTimeoutMicroseconds, &refs.error, &refs.reply);
    if (result < 0) {
        // The error's name says what went wrong (no service, refused); its text may quote us.
        error = std::string("the notification service did not take it: ") +
                (refs.error.name ? refs.error.name : std::strerror(-result));
        return std::nullopt;
    }
    PUNotificationsDesktopBus::Shown shown;
    result = sd.Read(refs.reply, "u", &shown.id);
    if (result < 0) {
        error = SdBusReason("the notification service answered something else", result);
        return std::nullopt;
    }
    if (const char* sender = sd.GetSender(refs.reply)) shown.service = sender;
    return shown;
}

} // namespace

bool PUNotificationsDesktopBus::CanConnect(const std::string& address, std::string& error) {
    SdBusRefs refs;
    return Connect(address, refs, error) != nullptr;
}

std::optional<PUNotificationsDesktopBus::Shown> PUNotificationsDesktopBus::Notify(const std::string& address,
                                                                                  std::int32_t notificationId,
                                                                                  const std::string& title,
                                                                                  const std::string& message,
                                                                                  std::string& error) {
    SdBusRefs refs;
    const SdBusLibrary* sd = Connect(address, refs, error);
    if (!sd) return std::nullopt;
    return Send(*sd, refs, notificationId, title, message, false, error);
}

std::optional<PUNotificationsDesktopBus::Answer> PUNotificationsDesktopBus::NotifyAndListen(
    const std::string& address, std::int32_t notificationId, const std::string& title, const std::string& message,
    double waitSeconds, const std::function<void(const Shown&)>& shownNow, std::string& error) {
    Listening listening; // outlives the connection and the matches it holds
    SdBusRefs refs;
    const SdBusLibrary* sd = Connect(address, refs, error);
    if (!sd) return std::nullopt;
    // Listening before the call, so no answer can come before we hear. The matches
    // belong to the connection and end with it.
    int result =
        sd->MatchSignal(refs.bus, nullptr, nullptr, kPath, kService, "ActionInvoked", OnActionInvoked, &listening);
    if (result >= 0) {
        result = sd->MatchSignal(refs.bus, nullptr, nullptr, kPath, kService, "NotificationClosed",
                                 OnNotificationClosed, &listening);
    }
    const bool listens = result >= 0;
    const std::optional<Shown> shown = Send(*sd, refs, notificationId, title, message, listens, error);
    if (!shown) return std::nullopt;
    if (shownNow) shownNow(*shown);
    if (!listens) return Answer::NoAnswer;
    listening.id = shown->id;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, waitSeconds));
    while (!listening.answer) {
        const int processed = sd->Process(refs.bus, nullptr);
        if (processed < 0) break; // the bus went away
        if (processed > 0) continue;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (sd->Wait(refs.bus, static_cast<std::uint64_t>(left.count())) < 0) break;
    }
    return listening.answer.value_or(Answer::NoAnswer);
}

bool PUNotificationsDesktopBus::Close(const std::string& address, const Shown& note, std::string& error) {
    SdBusRefs owner;
    const SdBusLibrary* sd = Connect(address, owner, error);
    if (!sd) return false;
    // The id is only the service's own: a service started since (a new login, a
    // restarted shell) may have given it to another application's note.
    const char* name = nullptr;
    int result = sd->NewMethodCall(owner.bus, &owner.call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "GetNameOwner");
    if (result >= 0) result = sd->Append(owner.call, "s", kService);
    if (result >= 0) result = sd->Call(owner.bus, owner.call, kCallTimeoutMicroseconds, &owner.error, &owner.reply);
    if (result >= 0) result = sd->Read(owner.reply, "s", &name);
    if (result < 0 || !name || note.service != name) {
        error = "the notification service that showed it is gone";
        return false;
    }
    SdBusRefs close;
    close.bus = owner.bus;
    owner.bus = nullptr; // one connection, handed on
    result = sd->NewMethodCall(close.bus, &close.call, kService, kPath, kService, "CloseNotification");
    if (result >= 0) result = sd->Append(close.call, "u", note.id);
    if (result >= 0) result = sd->Call(close.bus, close.call, kCallTimeoutMicroseconds, &close.error, &close.reply);
    if (result < 0) {
        error = std::string("the notification service did not close it: ") +
                (close.error.name ? close.error.name : std::strerror(-result));
        return false;
    }
    return true;
}

} // namespace Nordax
