// Reachability: whether the device has a network connection, and of which kind.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// What the reachability check needs to know of one network interface address.
struct InterfaceState {
    std::string name;
    bool up = false;
    bool loopback = false;
    // An IPv4 or IPv6 address that is neither loopback nor link-local.
    bool routableAddress = false;
};

// Like the phone platforms' answer, this says a route may exist, not that a
// server answers: callers still handle failed requests.
class Reachability {
public:
    // The override when one is set; otherwise the interfaces of the system,
    // looked at again at most every two seconds so calling it each frame is cheap.
    static NetworkReachability Current();

    static void SetOverride(NetworkReachability state);
    static void ClearOverride();

    // Any routable interface counts; a wired or wireless LAN wins over a mobile
    // data link (wwan*, rmnet*, ppp*, ...) when both are there.
    static NetworkReachability Classify(const std::vector<InterfaceState>& interfaces);
};

} // namespace engine
