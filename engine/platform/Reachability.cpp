// Reachability: getifaddrs on POSIX systems, cached briefly, with a test override.
#include "engine/platform/Reachability.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace engine {
namespace {

// Reduces the system's network interfaces to one answer and keeps it for a short time. Current
// returns the override if one is set, then a cached answer that is young enough, and otherwise has
// Classify judge a fresh list from SystemInterfaces. Override and cache share one static state,
// and its mutex is held for each read or write of them.
constexpr auto CacheLifetime = std::chrono::seconds(2);

struct ReachabilityState {
    std::mutex mutex;
    std::optional<NetworkReachability> overridden;
    std::optional<NetworkReachability> cached;
    // Means something only while `cached` holds a value; Current sets both together.
    std::chrono::steady_clock::time_point cachedAt;
};

ReachabilityState& State() {
    static ReachabilityState state;
    return state;
}

// Matches by prefix, so "rmnet_data0" counts through "rmnet"; substr shortens itself for names
// shorter than the prefix.
bool IsCarrierName(std::string_view name) {
    // Names the Linux and Android kernels give to mobile data links.
    for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ppp", "ccmni", "pdp", "usb_rmnet"}) {
        if (name.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

bool IsRoutable(const sockaddr* address) {
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t ip = ntohl(v4->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127;
        const bool linkLocal = (ip >> 16) == 0xa9fe; // 169.254/16: no DHCP answered
        return ip != 0 && !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const unsigned char* b = v6->sin6_addr.s6_addr;
        static constexpr unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        // fe80::/10: the mask keeps the top two bits of the second byte, so fe80 through febf
        // match.
        const bool linkLocal = b[0] == 0xfe && (b[1] & 0xc0) == 0x80;
        return !linkLocal && std::memcmp(b, loopback, 16) != 0;
    }
    return false;
}

// One entry per address, so an interface can appear several times. A failed query gives an empty
// list, which Classify turns into NotReachable.
std::vector<InterfaceState> SystemInterfaces() {
    std::vector<InterfaceState> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return result;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        InterfaceState state;
        state.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        state.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        state.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        state.routableAddress = IsRoutable(entry->ifa_addr);
        result.push_back(std::move(state));
    }
    freeifaddrs(list);
    return result;
}

} // namespace

NetworkReachability Reachability::Classify(const std::vector<InterfaceState>& interfaces) {
    bool carrier = false;
    for (const InterfaceState& state : interfaces) {
        if (!state.up || state.loopback || !state.routableAddress) {
            continue;
        }
        if (!IsCarrierName(state.name)) {
            // Ends the search at once, while a carrier link is only remembered: rmnet0 followed by
            // wlan0 still gives local area.
            return NetworkReachability::ReachableViaLocalArea;
        }
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrier : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Leaves the cache untouched, so after ClearOverride an earlier answer may still be reused
    // until it expires.
    if (state.overridden) {
        return *state.overridden;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!state.cached || now - state.cachedAt >= CacheLifetime) {
        state.cached = Classify(SystemInterfaces());
        state.cachedAt = now;
    }
    return *state.cached;
}

void Reachability::SetOverride(NetworkReachability reachability) {
    std::lock_guard lock(State().mutex);
    State().overridden = reachability;
}

void Reachability::ClearOverride() {
    std::lock_guard lock(State().mutex);
    State().overridden.reset();
}

} // namespace engine
