// PUNotificationsDesktopBus: the Notify call over sd-bus (libsystemd loaded on first use), with every sd-bus object released on each path.
#include "game/device/PUNotificationsDesktopBus.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/platform/SharedLibrary.h"

namespace Nordax {
namespace {

constexpr std::uint64_t kCallTimeoutMicroseconds = 2'000'000;

// libsystemd brings its own chain of libraries (compression, gcrypt) and a megabyte
// of resident pages; the game needs it only when a notification is sent or tried.
struct SdBus {
    decltype(&::sd_bus_open_user) OpenUser = nullptr;
    decltype(&::sd_bus_new) New = nullptr;
    decltype(&::sd_bus_set_address) SetAddress = nullptr;
    decltype(&::sd_bus_set_bus_client) SetBusClient = nullptr;
    decltype(&::sd_bus_start) Start = nullptr;
    decltype(&::sd_bus_flush_close_unref) FlushCloseUnref = nullptr;
    decltype(&::sd_bus_message_new_method_call) NewMethodCall = nullptr;
    decltype(&::sd_bus_message_append) Append = nullptr;
    decltype(&::sd_bus_message_read) Read = nullptr;
    decltype(&::sd_bus_message_unref) MessageUnref = nullptr;
    decltype(&::sd_bus_call) Call = nullptr;
    decltype(&::sd_bus_error_free) ErrorFree = nullptr;
    decltype(&::sd_bus_match_signal) MatchSignal = nullptr;
    decltype(&::sd_bus_process) Process = nullptr;
    decltype(&::sd_bus_wait) Wait = nullptr;
    std::string problem;

    SdBus() {
        const std::string what = "libsystemd";
        void* handle = engine::shared_library::Open("libsystemd.so.0", what, problem);
        if (!handle) return;
        using engine::shared_library::Bind;
        if (Bind(handle, "sd_bus_open_user", OpenUser, what, problem) && Bind(handle, "sd_bus_new", New, what, problem) &&
            Bind(handle, "sd_bus_set_address", SetAddress, what, problem) &&
            Bind(handle, "sd_bus_set_bus_client", SetBusClient, what, problem) &&
            Bind(handle, "sd_bus_start", Start, what, problem) &&
            Bind(handle, "sd_bus_flush_close_unref", FlushCloseUnref, what, problem) &&
            Bind(handle, "sd_bus_message_new_method_call", NewMethodCall, what, problem) &&
            Bind(handle, "sd_bus_message_append", Append, what, problem) &&
            Bind(handle, "sd_bus_message_read", Read, what, problem) &&
            Bind(handle, "sd_bus_message_unref", MessageUnref, what, problem) &&
            Bind(handle, "sd_bus_call", Call, what, problem) && Bind(handle, "sd_bus_error_free", ErrorFree, what, problem) &&
            Bind(handle, "sd_bus_match_signal", MatchSignal, what, problem) &&
            Bind(handle, "sd_bus_process", Process, what, problem) && Bind(handle, "sd_bus_wait", Wait, what, problem)) {
            problem.clear();
        }
    }
    bool Usable() const { return problem.empty() && ErrorFree != nullptr; }
};

const SdBus& Bus() {
    static const SdBus bus;
    return bus;
}

// Owns one reference of each sd-bus object for the length of a call.
struct BusRefs {
    sd_bus* bus = nullptr;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    ~BusRefs() {
        const SdBus& sd = Bus();
        if (!sd.Usable()) return;  // nothing was made
        sd.ErrorFree(&error);
        sd.MessageUnref(reply);
        sd.MessageUnref(call);
        sd.FlushCloseUnref(bus);
    }
};

std::string Reason(const char* what, int result) { return std::string(what) + ": " + std::strerror(-result); }

int Open(const SdBus& sd, const std::string& address, sd_bus** bus) {
    if (address.empty()) return sd.OpenUser(bus);
    int result = sd.New(bus);
    if (result < 0) return result;
    if ((result = sd.SetAddress(*bus, address.c_str())) < 0) return result;
    if ((result = sd.SetBusClient(*bus, 1)) < 0) return result;
    return sd.Start(*bus);
}

} // namespace

bool PUNotificationsDesktopBus::CanConnect(const std::string& address, std::string& error) {
    const SdBus& sd = Bus();
    if (!sd.Usable()) {
        error = sd.problem;
        return false;
    }
    BusRefs refs;
    const int result = Open(sd, address, &refs.bus);
    if (result < 0) {
        error = Reason("cannot connect to the session bus", result);
        return false;
    }
    return true;
}

namespace {

// What the signals said about the notification `id` (0 until the service answered).
struct Listening {
    std::uint32_t id = 0;
    std::optional<PUNotificationsDesktopBus::Answer> answer;
};

int OnActionInvoked(sd_bus_message* message, void* user, sd_bus_error*) {
    auto& listening = *static_cast<Listening*>(user);
    std::uint32_t id = 0;
    const char* action = nullptr;
    if (Bus().Read(message, "us", &id, &action) >= 0 && id == listening.id && listening.id != 0 && action &&
        std::strcmp(action, "default") == 0) {
        listening.answer = PUNotificationsDesktopBus::Answer::Clicked;
    }
    return 0;
}

int OnNotificationClosed(sd_bus_message* message, void* user, sd_bus_error*) {
    auto& listening = *static_cast<Listening*>(user);
    std::uint32_t id = 0, reason = 0;
    if (Bus().Read(message, "uu", &id, &reason) >= 0 && id == listening.id && listening.id != 0 && !listening.answer) {
        listening.answer = PUNotificationsDesktopBus::Answer::Closed;
    }
    return 0;
}

// The Notify call on an open connection; the service's id, or none with `error` set.
std::optional<std::uint32_t> Send(const SdBus& sd, BusRefs& refs, std::int32_t notificationId, const std::string& title,
                                  const std::string& message, bool clickable, std::string& error) {
    int result = sd.NewMethodCall(refs.bus, &refs.call, "org.freedesktop.Notifications",
                                  "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify");
    // Application name, no notification to replace, no icon, the texts, the default
    // action (a click on the notification) when someone listens for it; hints: our id
    // and the desktop entry the shell can group by; the service's own timeout.
    if (result >= 0) result = sd.Append(refs.call, "susss", "Tiliora", 0u, "", title.c_str(), message.c_str());
    if (result >= 0) {
        result = clickable ? sd.Append(refs.call, "as", 2, "default", title.c_str()) : sd.Append(refs.call, "as", 0);
    }
    if (result >= 0) {
        result = sd.Append(refs.call, "a{sv}", 2, PUNotificationsDesktopBus::IdHint, "i", notificationId,
                           "desktop-entry", "s", "tiliora");
    }
    if (result >= 0) result = sd.Append(refs.call, "i", -1);
    if (result < 0) {
        error = Reason("cannot build the notification", result);
        return std::nullopt;
    }
    result = sd.Call(refs.bus, refs.call, kCallTimeoutMicroseconds, &refs.error, &refs.reply);
    if (result < 0) {
        // The error's name says what went wrong (no service, refused); its text may quote us.
        error = std::string("the notification service did not take it: ") +
                (refs.error.name ? refs.error.name : std::strerror(-result));
        return std::nullopt;
    }
    std::uint32_t serviceId = 0;
    result = sd.Read(refs.reply, "u", &serviceId);
    if (result < 0) {
        error = Reason("the notification service answered something else", result);
        return std::nullopt;
    }
    return serviceId;
}

} // namespace

std::optional<std::uint32_t> PUNotificationsDesktopBus::Notify(const std::string& address,
                                                               std::int32_t notificationId,
                                                               const std::string& title,
                                                               const std::string& message, std::string& error) {
    const SdBus& sd = Bus();
    if (!sd.Usable()) {
        error = sd.problem;
        return std::nullopt;
    }
    BusRefs refs;
    if (const int result = Open(sd, address, &refs.bus); result < 0) {
        error = Reason("cannot connect to the session bus", result);
        return std::nullopt;
    }
    return Send(sd, refs, notificationId, title, message, false, error);
}

std::optional<PUNotificationsDesktopBus::Answer> PUNotificationsDesktopBus::NotifyAndListen(
    const std::string& address, std::int32_t notificationId, const std::string& title, const std::string& message,
    double waitSeconds, std::string& error) {
    const SdBus& sd = Bus();
    if (!sd.Usable()) {
        error = sd.problem;
        return std::nullopt;
    }
    Listening listening;  // outlives the connection and the matches it holds
    BusRefs refs;
    if (const int result = Open(sd, address, &refs.bus); result < 0) {
        error = Reason("cannot connect to the session bus", result);
        return std::nullopt;
    }
    // Listening before the call, so no answer can come before we hear. The matches
    // belong to the connection and end with it.
    int result = sd.MatchSignal(refs.bus, nullptr, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "ActionInvoked", OnActionInvoked, &listening);
    if (result >= 0) {
        result = sd.MatchSignal(refs.bus, nullptr, nullptr, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "NotificationClosed", OnNotificationClosed,
                                &listening);
    }
    const bool listens = result >= 0;
    const std::optional<std::uint32_t> shown = Send(sd, refs, notificationId, title, message, listens, error);
    if (!shown) return std::nullopt;
    if (!listens) return Answer::NoAnswer;
    listening.id = *shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, waitSeconds));
    while (!listening.answer) {
        const int processed = sd.Process(refs.bus, nullptr);
        if (processed < 0) break;  // the bus went away
        if (processed > 0) continue;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (sd.Wait(refs.bus, static_cast<std::uint64_t>(left.count())) < 0) break;
    }
    return listening.answer.value_or(Answer::NoAnswer);
}

} // namespace Nordax
