// PUNotificationsDesktopBus: the Notify call over sd-bus, with every sd-bus object released on each path.
#include "game/device/PUNotificationsDesktopBus.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace Nordax {
namespace {

constexpr std::uint64_t kCallTimeoutMicroseconds = 2'000'000;

// Owns one reference of each sd-bus object for the length of a call.
struct BusRefs {
    sd_bus* bus = nullptr;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without its C compound literal
    ~BusRefs() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_flush_close_unref(bus);
    }
};

std::string Reason(const char* what, int result) { return std::string(what) + ": " + std::strerror(-result); }

int Open(const std::string& address, sd_bus** bus) {
    if (address.empty()) return sd_bus_open_user(bus);
    int result = sd_bus_new(bus);
    if (result < 0) return result;
    if ((result = sd_bus_set_address(*bus, address.c_str())) < 0) return result;
    if ((result = sd_bus_set_bus_client(*bus, 1)) < 0) return result;
    return sd_bus_start(*bus);
}

} // namespace

bool PUNotificationsDesktopBus::CanConnect(const std::string& address, std::string& error) {
    BusRefs refs;
    const int result = Open(address, &refs.bus);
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
    BusRefs refs;
    int result = Open(address, &refs.bus);
    if (result < 0) {
        error = Reason("cannot connect to the session bus", result);
        return std::nullopt;
    }
    result = sd_bus_message_new_method_call(refs.bus, &refs.call, "org.freedesktop.Notifications",
                                            "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                            "Notify");
    // Application name, no notification to replace, no icon, the texts, no actions;
    // hints: our id and the desktop entry the shell can group by; the service's own timeout.
    if (result >= 0) {
        result = sd_bus_message_append(refs.call, "susssas", "Tiliora", 0u, "", title.c_str(), message.c_str(), 0);
    }
    if (result >= 0) {
        result = sd_bus_message_append(refs.call, "a{sv}", 2, IdHint, "i", notificationId, "desktop-entry", "s",
                                       "tiliora");
    }
    if (result >= 0) result = sd_bus_message_append(refs.call, "i", -1);
    if (result < 0) {
        error = Reason("cannot build the notification", result);
        return std::nullopt;
    }
    result = sd_bus_call(refs.bus, refs.call, kCallTimeoutMicroseconds, &refs.error, &refs.reply);
    if (result < 0) {
        // The error's name says what went wrong (no service, refused); its text may quote us.
        error = std::string("the notification service did not take it: ") +
                (refs.error.name ? refs.error.name : std::strerror(-result));
        return std::nullopt;
    }
    std::uint32_t serviceId = 0;
    result = sd_bus_message_read(refs.reply, "u", &serviceId);
    if (result < 0) {
        error = Reason("the notification service answered something else", result);
        return std::nullopt;
    }
    return serviceId;
}

} // namespace Nordax
