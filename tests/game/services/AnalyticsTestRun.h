// AnalyticsTestRun: the game's scene against a loopback server that plays the maker's analytics host and the collector.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LocalHttpServer.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"
#include "game/services/AnalyticsLinks.h"

namespace analytics_test {

// Both the routes a test sets on the server and the counts it takes afterwards use these paths, so
// the two cannot drift apart.
inline constexpr const char* RegistrationPath = "/services/analytics/reg_start.php";
inline constexpr const char* CollectPath = "/mp/collect";
inline constexpr const char* Secret = "s3cr3t-Api-Key";

// A consent a test answers.
struct Consent : IPrivacyConsent {
    // Read anew at each call, so a test can change the answer while the scene is running.
    bool given = true;
    bool ConsentGiven() override { return given; }
};

// Points the analytics at the loopback server. analyticsEnabled keeps its default here; a test
// that needs it on sets it itself.
inline GameOptions OptionsFor(const engine::testing::LocalHttpServer& server) {
    GameOptions options;
    options.analyticsHost = server.BaseUrl();
    options.measurementId = "G-TEST";
    options.measurementSecret = Secret;
    return options;
}

// Returns copies, in the order the server lists them, of the requests whose path matches exactly.
inline std::vector<engine::testing::LocalHttpServer::Request> ReceivedAt(const engine::testing::LocalHttpServer& server,
                                                                         const std::string& path) {
    std::vector<engine::testing::LocalHttpServer::Request> found;
    for (auto& request : server.Received()) {
        if (request.path == path) found.push_back(request);
    }
    return found;
}

// Events of every post to the collector, in order.
inline std::vector<nlohmann::json> PostedEvents(const engine::testing::LocalHttpServer& server) {
    std::vector<nlohmann::json> events;
    for (const auto& post : ReceivedAt(server, CollectPath)) {
        // One post can carry several events, which are flattened into one list. A body that is not
        // JSON or has no "events" throws and so fails the test.
        const auto body = nlohmann::json::parse(post.body);
        for (const auto& event : body.at("events")) events.push_back(event);
    }
    return events;
}

} // namespace analytics_test
