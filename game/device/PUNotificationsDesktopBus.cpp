// PUNotificationsDesktopBus: the Notify call over sd-bus (libsystemd loaded on first use), with every sd-bus object released on each path.
#include "game/device/PUNotificationsDesktopBus.h"

#include <systemd/sd-bus.h>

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
            Bind(handle, "sd_bus_call", Call, what, problem) && Bind(handle, "sd_bus_error_free", ErrorFree, what, problem)) {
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
    int result = Open(sd, address, &refs.bus);
    if (result < 0) {
        error = Reason("cannot connect to the session bus", result);
        return std::nullopt;
    }
    result = sd.NewMethodCall(refs.bus, &refs.call, "org.freedesktop.Notifications",
                                            "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                            "Notify");
    // Application name, no notification to replace, no icon, the texts, no actions;
    // hints: our id and the desktop entry the shell can group by; the service's own timeout.
    if (result >= 0) {
        result = sd.Append(refs.call, "susssas", "Tiliora", 0u, "", title.c_str(), message.c_str(), 0);
    }
    if (result >= 0) {
        result = sd.Append(refs.call, "a{sv}", 2, IdHint, "i", notificationId, "desktop-entry", "s",
                                       "tiliora");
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

} // namespace Nordax
