// AnalyticsSettings: the hosts, ids and keys of the analytics services, from the build settings and the command line.
#pragma once

#include <cstdint>
#include <string>

// Read from "Build/settings" ("analyticsHost", "servicesHost", "appId", and per store
// "measurementEndpoint", "measurementId", "measurementSecret"); a developer's options
// replace any of them for one run. Nothing here is a constant in code.
struct AnalyticsSettings {
    std::string analyticsHost; // the maker's analytics service (install registration)
    std::string servicesHost;  // the maker's service host (progress synchronisation)
    int32_t appId = 0;
    std::string measurementEndpoint; // the Measurement Protocol collector, without a query
    std::string measurementId;
    std::string measurementSecret; // never logged

    // The settings of the store the scene's BuildConfigurator is for.
    static AnalyticsSettings FromBuildSettings();
    // The collector on another host: its path on that host.
    static constexpr const char* MeasurementPath = "/mp/collect";
};
