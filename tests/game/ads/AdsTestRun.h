// AdsTestRun: a scene with the ads controller on a recording network, analytics recorded, the configuration's defaults.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/testing/HeadlessApp.h"
#include "game/ads/AdsController.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/BuildTypeSettings.h"
#include "game/config/ServerConfig.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsLinks.h"
#include "game/services/ConsoleUtils.h"
#include "tests/game/ads/RecordingAdNetwork.h"

namespace ads_test {

struct RecordingTracker : IAnalyticsTracker {
    std::vector<AnalyticsEvent> events;
    void SetTrackingCode(const std::string&) override {}
    void SetBundleIdentifier(const std::string&) override {}
    void SetBundleVersion(const std::string&) override {}
    void SetDryRun(bool) override {}
    void SetUserIDOverride(const std::string&) override {}
    void LogEvent(const AnalyticsEvent& e) override { events.push_back(e); }
    void LogScreen(const std::string&) override {}
};

struct FixedProgress : IProgressForAnalytics {
    std::string UserId() override { return "u-1"; }
    int DaysFromFirstLaunch() override { return 0; }
    int Coins() override { return 0; }
};

// The controller has started (its first frame ran); the network starts with Init().
struct AdsRun {
    // Borrowed by the scene, so made before it and gone after it.
    RecordingAdNetwork network;
    RecordingTracker tracker;
    FixedProgress progress;
    engine::testing::HeadlessApp app;
    BuildTypeSettings* settings = nullptr;
    AdsController* ads = nullptr;

    AdsRun() {
        engine::Services& services = app.GetScene().Services();
        services.SetBorrowed<IAdNetworkSdk>(network);
        services.SetBorrowed<IProgressForAnalytics>(progress);
        settings = &app.Add<BuildTypeSettings>("BuildTypeSettings");
        app.Add<Nordax::ConsoleUtils>("ConsoleUtils");
        RegisterAnalyticsStandIns(services);
        auto& analytics = app.Add<AnalyticsController>("AnalyticsController");
        analytics.Configure({{}, true, {}});
        analytics.SetTracker(&tracker);
        app.Add<ServerConfig>("ServerConfig");
        ads = &app.Add<AdsController>("AdsController");
        app.Frame();
        tracker.events.clear();
    }

    void SetAdsEnabled(bool enabled) { BuildConfigurator::Instance().Ads.AdsEnabled = enabled; }

    // "FSAdTry 1-10" for each event of the interstitial.
    std::vector<std::string> FSEvents() const {
        std::vector<std::string> out;
        for (const auto& e : tracker.events) {
            if (e.category.rfind("FSAd", 0) == 0) out.push_back(e.category + " " + e.action);
        }
        return out;
    }
};

} // namespace ads_test
