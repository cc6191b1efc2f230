// Network reachability: the interface rule and the override tests rely on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Reachability.h"

using engine::InterfaceState;
using engine::NetworkReachability;
using engine::Reachability;

TEST(Reachability, ClassifyLooksOnlyAtRoutableInterfacesThatAreUp) {
    // After the name come three flags: up, loopback, and having a routable address. wifiDown
    // clears the first and wifiLinkLocalOnly the last, so each tests one reason to skip an
    // interface.
    const InterfaceState lo{"lo", true, true, false};
    const InterfaceState wifi{"wlan0", true, false, true};
    const InterfaceState wifiDown{"wlan0", false, false, true};
    const InterfaceState wifiLinkLocalOnly{"wlan0", true, false, false};
    // The flags equal those of wifi, so the name alone must mark these two as carrier links.
    const InterfaceState mobile{"rmnet_data0", true, false, true};
    const InterfaceState modem{"wwan0", true, false, true};
    struct Case {
        const char* what;
        std::vector<InterfaceState> interfaces;
        NetworkReachability expected;
    };
    // The mixed cases put the losing interface first: mobile precedes the wifi that beats it, and
    // the downed wifi precedes the mobile that is used. Returning the first match would fail one
    // of them.
    const std::vector<Case> cases = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {lo}, NetworkReachability::NotReachable},
        {"wifi down", {lo, wifiDown}, NetworkReachability::NotReachable},
        {"wifi without an address", {lo, wifiLinkLocalOnly}, NetworkReachability::NotReachable},
        {"wifi", {lo, wifi}, NetworkReachability::ReachableViaLocalArea},
        {"mobile data", {lo, mobile}, NetworkReachability::ReachableViaCarrier},
        {"modem", {modem}, NetworkReachability::ReachableViaCarrier},
        {"wifi wins over mobile", {mobile, wifi}, NetworkReachability::ReachableViaLocalArea},
        {"down wifi leaves mobile", {wifiDown, mobile}, NetworkReachability::ReachableViaCarrier},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Reachability::Classify(c.interfaces), c.expected) << c.what;
    }
}

TEST(Reachability, OverrideWinsUntilCleared) {
    // Nothing is cleared between rounds, so a later override must replace the earlier one.
    for (auto state : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrier,
                       NetworkReachability::ReachableViaLocalArea}) {
        Reachability::SetOverride(state);
        EXPECT_EQ(Reachability::Current(), state);
    }
    // The override is shared by the whole process; left set, it would also answer for later tests.
    Reachability::ClearOverride();
    const NetworkReachability real = Reachability::Current();
    // The real answer depends on the machine running the test, so any of the three states will do.
    EXPECT_TRUE(real == NetworkReachability::NotReachable || real == NetworkReachability::ReachableViaCarrier ||
                real == NetworkReachability::ReachableViaLocalArea);
}
