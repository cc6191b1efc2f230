// AnalyticsLinks: what analytics asks of the progress store and of the start-up consent, with their stand-ins.
#pragma once

#include <string>

#include "engine/platform/LocalClock.h"

namespace engine {
class Services;
}

// The progress store's answers analytics needs: scene hand-over, looked up as
// `scene.Services().Find<IProgressForAnalytics>()`.
class IProgressForAnalytics {
public:
    virtual ~IProgressForAnalytics() = default;
    // "user_id", or the installation's "device_id" when there is none.
    virtual std::string UserId() = 0;
    // Whole days from the calendar date of the first start to today.
    virtual int DaysFromFirstLaunch() = 0;
    virtual int Coins() = 0;
};

// Whether the player has passed the privacy consent of the start-up chain in this run.
// Nothing leaves the machine before it answers yes.
class IPrivacyConsent {
public:
    virtual ~IPrivacyConsent() = default;
    virtual bool ConsentGiven() = 0;
};

// The first start as the progress store keeps its dates: seven integer keys, the base
// key + "_year" … "_msecond". Reading gives the empty time when "_minute" is absent.
void StoreFirstLaunchDate(const std::string& key, engine::DateTime value);
engine::DateTime ReadStoredDate(const std::string& key);

// Sets today's stand-ins where nothing is set yet.
void RegisterAnalyticsStandIns(engine::Services& services);

// --- stand-ins until the progress store and the main menu exist

// Reads the progress store's own keys ("user_id", "device_id", "first_launch_date",
// "coins") from the preference store; makes "device_id" as the store would.
class ProgressForAnalyticsFromPreferences : public IProgressForAnalytics {
public:
    static constexpr const char* UserIdKey = "user_id";
    static constexpr const char* DeviceIdKey = "device_id";
    static constexpr const char* CoinsAvailableKey = "coins";
    std::string UserId() override;
    int DaysFromFirstLaunch() override;
    int Coins() override;
};

// There is no consent popup yet: the player counts as having agreed.
class PrivacyConsentStandIn : public IPrivacyConsent {
public:
    bool ConsentGiven() override { return true; }
};
